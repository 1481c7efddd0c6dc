#ifndef sylvIPerspectiveDescriptor_h
#define sylvIPerspectiveDescriptor_h

#include "sylvObject.h"

#include <QIcon>

namespace sylv
{

/** One perspective the workbench can show (a `perspective` element of plugin.xml). */
class IPerspectiveDescriptor : public virtual Object
{
public:
  sylvObjectMacro(sylv::IPerspectiveDescriptor)

    virtual QString GetId() const = 0;
  virtual QString GetLabel() const = 0;
  virtual QString GetDescription() const = 0;
  virtual QIcon GetImageDescriptor() const = 0;
};

} // namespace sylv

#endif
