#ifndef QorvaTubeGraphNewAnnotationDialog_h
#define QorvaTubeGraphNewAnnotationDialog_h

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

/** Asks for the name and description of an annotation. "Ok" accepts only with a name (an empty
 *  name gets a red border and the dialog stays open); the description may be empty. */
class QorvaTubeGraphNewAnnotationDialog : public QDialog
{
  Q_OBJECT

public:
  explicit QorvaTubeGraphNewAnnotationDialog(QWidget * parent = nullptr);

  /** What was entered when "Ok" accepted the dialog; empty before. */
  QString GetName() const { return m_AnnotationName; }
  QString GetDescription() const { return m_AnnotationDescription; }

protected slots:
  void OnAddingAnnotation();

private:
  QString m_AnnotationName;
  QString m_AnnotationDescription;
  QPushButton * m_OkButton;
  QPushButton * m_CancleButton;
  QLabel * m_NamePrompt;
  QLabel * m_DescriptionPrompt;
  QLineEdit * m_NameEdit;
  QLineEdit * m_DescriptionEdit;
};

#endif
