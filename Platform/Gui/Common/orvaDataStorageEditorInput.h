#ifndef orvaDataStorageEditorInput_h
#define orvaDataStorageEditorInput_h

#include "orvaIDataStorageReference.h"
#include "sylvIEditorInput.h"

namespace orva
{

/** The input of the render window editor: one data storage of the data-storage service. Two
 *  inputs are equal when they name the same storage reference. */
class DataStorageEditorInput : public sylv::IEditorInput
{
public:
  sylvObjectMacro(orva::DataStorageEditorInput)

    /** On the service's active storage (null when no service is registered). */
    DataStorageEditorInput();
  explicit DataStorageEditorInput(IDataStorageReference::Pointer reference);

  IDataStorageReference::Pointer GetDataStorageReference() const { return m_Reference; }

  QString GetName() const override;
  QString GetToolTipText() const override;
  bool operator==(const sylv::Object * other) const override;

private:
  IDataStorageReference::Pointer m_Reference;
};

} // namespace orva

#endif
