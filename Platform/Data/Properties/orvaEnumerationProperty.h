#ifndef orvaEnumerationProperty_h
#define orvaEnumerationProperty_h

#include "orvaBaseProperty.h"

#include <itkObjectFactory.h>

#include <map>
#include <string>

namespace orva
{

/** A property whose value is one of a fixed set of named entries, each with a numeric id (a
 *  representation, an interpolation, a shader ...). The entries are kept in id order; the value
 *  is always one of them (the first one added until another is chosen). Subclasses add their
 *  entries in their constructors; a plain EnumerationProperty starts empty and takes entries
 *  through AddEnum.
 *
 *  Two enumeration properties are equal when they are of the same class, hold the same entries
 *  and the same value. */
class EnumerationProperty : public BaseProperty
{
public:
  using Self = EnumerationProperty;
  using Superclass = BaseProperty;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using IdType = unsigned int;
  /** Entry names by id, in id order. */
  using EnumIdsContainerType = std::map<IdType, std::string>;

  itkNewMacro(Self);
  itkTypeMacro(EnumerationProperty, BaseProperty);

  /** Adds an entry; false (nothing added) when the name or the id is taken already. The first
   *  entry becomes the value. */
  bool AddEnum(const std::string & name, IdType id);

  /** Chooses the entry of that name or id; false (value unchanged) when there is none. */
  bool SetValue(const std::string & name);
  bool SetValue(IdType id);

  /** The chosen entry's id and name ("" while there are no entries). */
  IdType GetValueAsId() const { return m_Value; }
  std::string GetValueAsString() const override;

  bool IsValidEnumerationValue(IdType id) const;
  bool IsValidEnumerationValue(const std::string & name) const;
  /** The id of an entry name; false when there is no such entry. */
  bool GetIdOf(const std::string & name, IdType & id) const;

  const EnumIdsContainerType & GetEnumIds() const { return m_Entries; }
  std::size_t Size() const { return m_Entries.size(); }

protected:
  EnumerationProperty() = default;
  ~EnumerationProperty() override = default;

  bool IsEqual(const BaseProperty & other) const override;
  void Assign(const BaseProperty & other) override;

private:
  EnumIdsContainerType m_Entries;
  IdType m_Value = 0;
};

} // namespace orva

/** Declares `orva::<Name>`, an enumeration property whose constructor (written by the caller as
 *  `Name::Name()`) adds its entries; `New(name)` and `New(id)` choose a value at once. */
#define orvaDeclareEnumerationProperty(Name)                                                                                \
  class Name : public ::orva::EnumerationProperty                                                                           \
  {                                                                                                                         \
  public:                                                                                                                   \
    using Self = Name;                                                                                                      \
    using Superclass = ::orva::EnumerationProperty;                                                                         \
    using Pointer = itk::SmartPointer<Self>;                                                                                \
    using ConstPointer = itk::SmartPointer<const Self>;                                                                     \
    itkNewMacro(Self);                                                                                                      \
    itkTypeMacro(Name, EnumerationProperty);                                                                                \
    static Pointer New(const std::string & value)                                                                           \
    {                                                                                                                       \
      Pointer property = New();                                                                                             \
      property->SetValue(value);                                                                                            \
      return property;                                                                                                      \
    }                                                                                                                       \
    static Pointer New(IdType value)                                                                                        \
    {                                                                                                                       \
      Pointer property = New();                                                                                             \
      property->SetValue(value);                                                                                            \
      return property;                                                                                                      \
    }                                                                                                                       \
                                                                                                                            \
  protected:                                                                                                                \
    Name();                                                                                                                 \
  }

#endif
