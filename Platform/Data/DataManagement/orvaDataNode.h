#ifndef orvaDataNode_h
#define orvaDataNode_h

#include "orvaBaseData.h"
#include "orvaPropertyList.h"
#include "orvaTypes.h"

#include <itkDataObject.h>
#include <itkObjectFactory.h>

#include <map>
#include <string>

namespace orva
{

class BaseRenderer;

/** One entry of the data storage: the data it holds (image, surface, point set, ...) and named
 *  properties ("name", "visible", "layer", "color", "LookupTable", ...).
 *
 *  Properties live in a renderer-independent list, which holds for every render window, and in
 *  optional per-renderer lists that override it for one renderer. A lookup with a renderer looks
 *  in that renderer's list, then in the renderer-independent list, then (unless told otherwise)
 *  in the data's own list. The typed getters return whether they found a property of that type
 *  and leave the value untouched when they did not. The typed setters store a new property object;
 *  SetProperty stores the object it is given (so it can be shared).
 *
 *  Any change of a property, of a property list or of the data pointer marks the node modified
 *  (itk::ModifiedEvent), which the data storage announces as a changed node. */
class DataNode : public itk::DataObject
{
public:
  using Self = DataNode;
  using Superclass = itk::DataObject;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(DataNode, itk::DataObject);

  /** The data, or null when the node holds none. */
  BaseData * GetData() const { return m_Data; }
  /** Holds `data`; new data brings the default properties of its type that the node lacks
   *  (DefaultProperties). */
  void SetData(BaseData * data);

  /** The renderer-independent list (null renderer) or the list of one renderer (made on demand). */
  PropertyList * GetPropertyList(const BaseRenderer * renderer = nullptr) const;

  BaseProperty * GetProperty(const std::string & key, const BaseRenderer * renderer = nullptr,
                             bool fallBackOnDataProperties = true) const;
  /** Stores `property` itself under `key` (null removes the key from that list). */
  void SetProperty(const std::string & key, BaseProperty * property, const BaseRenderer * renderer = nullptr);
  /** Like SetProperty, but keeps an existing property unless `overwrite` is true. */
  void AddProperty(const std::string & key, BaseProperty * property, const BaseRenderer * renderer = nullptr,
                   bool overwrite = false);

  /** The value of a GenericProperty of class TProperty, as the typed getters below. */
  template <typename TProperty>
  bool GetPropertyValue(const std::string & key, typename TProperty::ValueType & value,
                        const BaseRenderer * renderer = nullptr) const
  {
    if (const auto * property = dynamic_cast<const TProperty *>(this->GetProperty(key, renderer)))
    {
      value = property->GetValue();
      return true;
    }
    return false;
  }

  bool GetBoolProperty(const std::string & key, bool & value, const BaseRenderer * renderer = nullptr) const;
  bool GetIntProperty(const std::string & key, int & value, const BaseRenderer * renderer = nullptr) const;
  bool GetFloatProperty(const std::string & key, float & value, const BaseRenderer * renderer = nullptr) const;
  bool GetDoubleProperty(const std::string & key, double & value, const BaseRenderer * renderer = nullptr) const;
  bool GetStringProperty(const std::string & key, std::string & value, const BaseRenderer * renderer = nullptr) const;
  /** The colour (0 to 1) of a ColorProperty. */
  bool GetColor(float rgb[3], const BaseRenderer * renderer = nullptr, const std::string & key = "color") const;
  bool GetOpacity(float & opacity, const BaseRenderer * renderer = nullptr, const std::string & key = "opacity") const;
  bool GetVisibility(bool & visible, const BaseRenderer * renderer = nullptr, const std::string & key = "visible") const;

  /** The bool property `key`, or `defaultIsOn` when there is none. */
  bool IsOn(const std::string & key, const BaseRenderer * renderer = nullptr, bool defaultIsOn = true) const;
  bool IsVisible(const BaseRenderer * renderer = nullptr, const std::string & key = "visible", bool defaultIsOn = true) const
  {
    return this->IsOn(key, renderer, defaultIsOn);
  }

  /** The "name" property; GetName() gives "" when there is none. */
  bool GetName(std::string & name) const { return this->GetStringProperty("name", name); }
  std::string GetName() const;
  void SetName(const std::string & name) { this->SetStringProperty("name", name); }

  void SetBoolProperty(const std::string & key, bool value, const BaseRenderer * renderer = nullptr);
  void SetIntProperty(const std::string & key, int value, const BaseRenderer * renderer = nullptr);
  void SetFloatProperty(const std::string & key, float value, const BaseRenderer * renderer = nullptr);
  void SetDoubleProperty(const std::string & key, double value, const BaseRenderer * renderer = nullptr);
  void SetStringProperty(const std::string & key, const std::string & value, const BaseRenderer * renderer = nullptr);
  void SetColor(float red, float green, float blue, const BaseRenderer * renderer = nullptr,
                const std::string & key = "color");
  void SetColor(const Color & color, const BaseRenderer * renderer = nullptr, const std::string & key = "color");
  void SetOpacity(float opacity, const BaseRenderer * renderer = nullptr, const std::string & key = "opacity");
  void SetVisibility(bool visible, const BaseRenderer * renderer = nullptr, const std::string & key = "visible");

  /** The object that takes this node's share of the render windows' mouse and key events: an
   *  orva::DataInteractor (OrvaRender), attached with its SetDataNode; null for none. The node
   *  keeps it alive. Setting it does not mark the node modified. */
  itk::Object * GetDataInteractor() const { return m_DataInteractor; }
  void SetDataInteractor(itk::Object * interactor) { m_DataInteractor = interactor; }

  /** Brings the data's information up to date (the data object's pipeline request). */
  void UpdateOutputInformation() override;

protected:
  DataNode();
  ~DataNode() override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  void Watch(PropertyList * list) const;

  BaseData::Pointer m_Data;
  itk::Object::Pointer m_DataInteractor;
  PropertyList::Pointer m_PropertyList;
  mutable std::map<const BaseRenderer *, PropertyList::Pointer> m_RendererLists;
  mutable std::map<const PropertyList *, unsigned long> m_ListObserverTags;
};

} // namespace orva

#endif
