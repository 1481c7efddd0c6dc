#ifndef sylvIViewDescriptor_h
#define sylvIViewDescriptor_h

#include "sylvIViewPart.h"

#include <QIcon>
#include <QStringList>

namespace sylv
{

/** One view the workbench can show: from a `view` element of plugin.xml, or the workbench's own
 *  intro view. */
class IViewDescriptor : public virtual Object
{
public:
  sylvObjectMacro(sylv::IViewDescriptor)

    virtual QString GetId() const = 0;
  /** The `name`: the title of the view's dock and of its menu entries. */
  virtual QString GetLabel() const = 0;
  /** The text of the `description` child. */
  virtual QString GetDescription() const = 0;
  virtual QIcon GetImageDescriptor() const = 0;
  /** The `category` attribute split at "/". */
  virtual QStringList GetCategoryPath() const = 0;
  /** The ids of the `keywordReference` children. */
  virtual QStringList GetKeywordReferences() const = 0;
  /** The labels of those keywords (sylv::KeywordRegistry), for searching views. */
  virtual QStringList GetKeywords() const = 0;
  virtual QString GetPluginId() const = 0;
  /** A new instance of the view (null when its class cannot be created). */
  virtual IViewPart::Pointer CreateView() = 0;
};

} // namespace sylv

#endif
