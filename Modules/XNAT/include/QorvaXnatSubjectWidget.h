#ifndef QorvaXnatSubjectWidget_h
#define QorvaXnatSubjectWidget_h

#include <QScopedPointer>
#include <QWidget>

class zorbXnatSubject;
namespace Ui
{
class QorvaXnatSubjectWidgetControls;
}

/** The properties of an XNAT subject (label, birth date, gender, handedness, height, weight) in
 *  read-only fields, under the name of its project. In CREATE_NEW mode the id is marked
 *  mandatory and the filled fields are copied into the subject when it is read back. The
 *  subject is not owned. */
class QorvaXnatSubjectWidget : public QWidget
{
  Q_OBJECT

public:
  enum Mode
  {
    SHOW_ONLY = 0,
    CREATE_NEW = 1
  };

  explicit QorvaXnatSubjectWidget(QWidget * parent = nullptr);
  QorvaXnatSubjectWidget(Mode mode, QWidget * parent = nullptr);
  ~QorvaXnatSubjectWidget() override;

  /** Remembers the subject and shows it. */
  void SetSubject(zorbXnatSubject * subject);
  /** The remembered subject; in CREATE_NEW mode first updated from the filled fields. */
  zorbXnatSubject * GetSubject() const;

private:
  void Init();

  QScopedPointer<Ui::QorvaXnatSubjectWidgetControls> m_Controls;
  Mode m_Mode;
  zorbXnatSubject * m_Subject = nullptr;
};

#endif
