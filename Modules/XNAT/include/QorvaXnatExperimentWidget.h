#ifndef QorvaXnatExperimentWidget_h
#define QorvaXnatExperimentWidget_h

#include <QScopedPointer>
#include <QWidget>

class zorbXnatExperiment;
namespace Ui
{
class QorvaXnatExperimentWidgetControls;
}

/** The properties of an XNAT experiment (label, date, time, scanner, modality) in read-only
 *  fields, under the names of its project and subject. In CREATE_NEW mode the id is marked
 *  mandatory, the modality row asks for the session type (with a completer over the image-session
 *  types) and the filled fields are copied into the experiment when it is read back, the type
 *  as "xsiType". The experiment is not owned. */
class QorvaXnatExperimentWidget : public QWidget
{
  Q_OBJECT

public:
  enum Mode
  {
    SHOW_ONLY = 0,
    CREATE_NEW = 1
  };

  explicit QorvaXnatExperimentWidget(QWidget * parent = nullptr);
  QorvaXnatExperimentWidget(Mode mode, QWidget * parent = nullptr);
  ~QorvaXnatExperimentWidget() override;

  /** Remembers the experiment and shows it. */
  void SetExperiment(zorbXnatExperiment * experiment);
  /** The remembered experiment; in CREATE_NEW mode first updated from the filled fields. */
  zorbXnatExperiment * GetExperiment() const;

private:
  void Init();

  QScopedPointer<Ui::QorvaXnatExperimentWidgetControls> m_Controls;
  Mode m_Mode;
  zorbXnatExperiment * m_Experiment = nullptr;
};

#endif
