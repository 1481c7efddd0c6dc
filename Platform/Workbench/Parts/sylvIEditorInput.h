#ifndef sylvIEditorInput_h
#define sylvIEditorInput_h

#include "sylvObject.h"

namespace sylv
{

/** What an editor shows (for the workbench's render window editor: a data storage). Two inputs
 *  are the same input when operator== says so; the page finds editors by their input. */
class IEditorInput : public virtual Object
{
public:
  sylvObjectMacro(sylv::IEditorInput)

    virtual QString GetName() const = 0;
  virtual QString GetToolTipText() const = 0;
};

} // namespace sylv

#endif
