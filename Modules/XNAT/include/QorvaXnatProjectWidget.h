#ifndef QorvaXnatProjectWidget_h
#define QorvaXnatProjectWidget_h

#include <QScopedPointer>
#include <QWidget>

class zorbXnatProject;
namespace Ui
{
class QorvaXnatProjectWidgetControls;
}

/** The properties of an XNAT project (name, description, PI) in read-only fields. In CREATE_NEW
 *  mode it also shows the mandatory id and copies the filled fields into the project when it is
 *  read back. The project is not owned. */
class QorvaXnatProjectWidget : public QWidget
{
  Q_OBJECT

public:
  enum Mode
  {
    SHOW_ONLY = 0,
    CREATE_NEW = 1
  };

  explicit QorvaXnatProjectWidget(QWidget * parent = nullptr);
  QorvaXnatProjectWidget(Mode mode, QWidget * parent = nullptr);
  ~QorvaXnatProjectWidget() override;

  /** Remembers the project and shows it ("PI" reads "last name, first name" when there is a last
   *  name). */
  void SetProject(zorbXnatProject * project);
  /** The remembered project; in CREATE_NEW mode first updated from the filled fields. */
  zorbXnatProject * GetProject() const;

private:
  void Init();

  QScopedPointer<Ui::QorvaXnatProjectWidgetControls> m_Controls;
  Mode m_Mode;
  zorbXnatProject * m_Project = nullptr;
};

#endif
