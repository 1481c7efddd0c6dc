#ifndef orvaLookupTable_h
#define orvaLookupTable_h

#include <itkObject.h>
#include <itkObjectFactory.h>
#include <vtkSmartPointer.h>

class vtkLookupTable;

namespace orva
{

/** A colour map for scalar values: the platform's holder of a VTK lookup table. A new lookup table
 *  holds a built default VTK table; SetVtkLookupTable makes it use a table built by the caller
 *  (the table itself is shared, not copied). */
class LookupTable : public itk::Object
{
public:
  using Self = LookupTable;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(LookupTable, itk::Object);

  vtkLookupTable * GetVtkLookupTable() const;
  /** Uses `table`; a null table is ignored. */
  void SetVtkLookupTable(vtkLookupTable * table);

  /** Whether both tables map the same range to the same colours. */
  bool operator==(const LookupTable & other) const;
  bool operator!=(const LookupTable & other) const { return !(*this == other); }

protected:
  LookupTable();
  ~LookupTable() override;
  itk::LightObject::Pointer InternalClone() const override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  vtkSmartPointer<vtkLookupTable> m_Table;
};

} // namespace orva

#endif
