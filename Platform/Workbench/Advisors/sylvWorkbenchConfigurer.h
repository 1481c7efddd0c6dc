/*
 * Holds the settings and data that an advisor leaves with the workbench, while actions such as
 * closing and restoring go to the workbench itself. The setters only store their flags.
 */
#ifndef sylvWorkbenchConfigurer_h
#define sylvWorkbenchConfigurer_h

#include "sylvIWorkbenchConfigurer.h"

#include <QHash>

namespace sylv
{

class Workbench;

/** The workbench's configurer, handed to the workbench advisor. */
class WorkbenchConfigurer : public IWorkbenchConfigurer
{
public:
  sylvObjectMacro(sylv::WorkbenchConfigurer)

    explicit WorkbenchConfigurer(Workbench * workbench);

  IWorkbench * GetWorkbench() override;
  bool GetSaveAndRestore() override { return m_SaveAndRestore; }
  void SetSaveAndRestore(bool enabled) override { m_SaveAndRestore = enabled; }
  bool GetExitOnLastWindowClose() override { return m_ExitOnLastWindowClose; }
  void SetExitOnLastWindowClose(bool enabled) override { m_ExitOnLastWindowClose = enabled; }
  SmartPointer<IWorkbenchWindowConfigurer> GetWindowConfigurer(const SmartPointer<IWorkbenchWindow> & window) override;
  // An unknown key gives a null pointer.
  Object::Pointer GetData(const QString & key) const override { return m_Data.value(key); }
  void SetData(const QString & key, const Object::Pointer & data) override;
  void EmergencyClose() override;
  bool EmergencyClosing() override;
  void OpenFirstTimeWindow() override;
  bool RestoreState() override;

private:
  // Not owned, and used without a null check, so the workbench must outlive the calls made here.
  Workbench * m_Workbench;
  // RestoreState returns false until the advisor turns this on.
  bool m_SaveAndRestore = false;
  bool m_ExitOnLastWindowClose = true;
  QHash<QString, Object::Pointer> m_Data;
};

} // namespace sylv

#endif
