#ifndef sylvISelection_h
#define sylvISelection_h

#include "sylvObject.h"

namespace sylv
{

/** What a part offers as selected (data nodes, for example); parts publish selections through
 *  their site's selection provider and the window's selection service passes them on. */
class ISelection : public virtual Object
{
public:
  sylvObjectMacro(sylv::ISelection)

    virtual bool IsEmpty() const = 0;
};

} // namespace sylv

#endif
