#ifndef sylvIPreferencePage_h
#define sylvIPreferencePage_h

#include "sylvObject.h"

#include <QObject>

class QWidget;

namespace sylv
{

class IWorkbench;

/** A page of the preferences dialog (point "org.sylvar.ui.preferencePages"), created by class
 *  name when the dialog first shows it. The dialog calls Init, CreateControl with the page's
 *  parent widget, then Update; on OK it calls PerformOk of every page it created (a page that
 *  answers false keeps the dialog open) and flushes the preferences; on Cancel PerformCancel. */
class IPreferencePage : public virtual Object
{
public:
  sylvObjectMacro(sylv::IPreferencePage)

    virtual void CreateControl(void * parent) = 0;
  virtual void * GetControl() const = 0;
  /** Stores the page's values; false when they could not be stored. */
  virtual bool PerformOk() = 0;
  virtual void PerformCancel() = 0;
  /** Fills the page's widgets from the stored values. */
  virtual void Update() = 0;
  virtual void Init(IWorkbench * workbench);
};

/** A preference page built from Qt widgets. */
class IQtPreferencePage : public IPreferencePage
{
public:
  sylvObjectMacro(sylv::IQtPreferencePage)

    void CreateControl(void * parent) override;
  void * GetControl() const override;

  /** Builds the page's widget on `parent`. */
  virtual void CreateQtControl(QWidget * parent) = 0;
  virtual QWidget * GetQtControl() const = 0;
};

} // namespace sylv

Q_DECLARE_INTERFACE(sylv::IQtPreferencePage, "org.sylvar.ui.IPreferencePage")

#endif
