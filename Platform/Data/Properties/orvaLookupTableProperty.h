#ifndef orvaLookupTableProperty_h
#define orvaLookupTableProperty_h

#include "orvaBaseProperty.h"
#include "orvaLookupTable.h"

namespace orva
{

/** A property holding a lookup table, kept on nodes under the key "LookupTable". */
class LookupTableProperty : public BaseProperty
{
public:
  using Self = LookupTableProperty;
  using Superclass = BaseProperty;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkTypeMacro(LookupTableProperty, BaseProperty);
  itkCreateAnotherMacro(LookupTableProperty);

  /** A property holding `table` (none when null). */
  static Pointer New(LookupTable * table = nullptr);

  LookupTable * GetLookupTable() const { return m_LookupTable; }
  LookupTable * GetValue() const { return m_LookupTable; }
  /** Holds `table`; a change of the table itself also marks this property modified. */
  void SetLookupTable(LookupTable * table);
  void SetValue(LookupTable * table) { this->SetLookupTable(table); }

  std::string GetValueAsString() const override;

protected:
  explicit LookupTableProperty(LookupTable * table);
  ~LookupTableProperty() override;

  bool IsEqual(const BaseProperty & other) const override;
  void Assign(const BaseProperty & other) override;

private:
  void Hold(LookupTable * table);

  LookupTable::Pointer m_LookupTable;
  unsigned long m_ObserverTag = 0;
};

} // namespace orva

#endif
