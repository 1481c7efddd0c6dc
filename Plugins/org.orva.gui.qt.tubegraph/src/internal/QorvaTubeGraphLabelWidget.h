#ifndef QorvaTubeGraphLabelWidget_h
#define QorvaTubeGraphLabelWidget_h

#include "orvaTypes.h"

#include <QMetaType>
#include <QWidget>

class QCheckBox;
class QPushButton;

Q_DECLARE_METATYPE(orva::Color)

/** One label of a label group as a row: a check box that shows or hides the label's tubes, a
 *  button with the label's name that gives the label to the selected tubes, and a button in the
 *  label's colour that lets the user choose another. The row's signals carry the label's name. */
class QorvaTubeGraphLabelWidget : public QWidget
{
  Q_OBJECT

public:
  explicit QorvaTubeGraphLabelWidget(QWidget * parent = nullptr);

  /** The label's name, shown as it is (an "&" is no shortcut). */
  void SetLabelText(const QString & name);
  QString GetLabelText() const;
  /** Paints the colour button in red, green and blue from 0 to 255. */
  void ShowColor(const orva::Color & color);

signals:
  void SignalLabelVisibilityToggled(bool isVisible, QString labelName);
  void SignalLabelButtonClicked(QString labelName);
  void SignalLabelColorChanged(orva::Color color, QString labelName);

protected slots:
  void OnVisibilityToggled(bool isVisible);
  void OnLabelButtonClicked();
  /** Asks for a colour (the standard colour dialog, starting at white); a chosen one is shown
   *  and sent, a cancelled dialog changes nothing. */
  void OnColoringButtonClicked();

private:
  QCheckBox * m_VisibilityCheckBox;
  QPushButton * m_LabelButton;
  QPushButton * m_ColorButton;
  QString m_LabelName;
};

#endif
