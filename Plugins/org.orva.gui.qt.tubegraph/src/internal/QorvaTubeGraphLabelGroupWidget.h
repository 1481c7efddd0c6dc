#ifndef QorvaTubeGraphLabelGroupWidget_h
#define QorvaTubeGraphLabelGroupWidget_h

#include "QorvaTubeGraphLabelWidget.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

/** A label group as one page of the tube graph view's tool box: a row per label, in the order
 *  they are added. The rows' signals come out with the group's name added. */
class QorvaTubeGraphLabelGroupWidget : public QWidget
{
  Q_OBJECT

public:
  QorvaTubeGraphLabelGroupWidget(QWidget * parent, const char * groupName);

  /** Appends a row for a label (its check box checked). */
  void AddLabel(const QString & labelName, const orva::Color & color);
  QString GetGroupName() const { return m_GroupName; }

signals:
  void SignalLabelVisibilityInGroupToggled(bool isVisible, QString labelName, QString labelGroupName);
  void SignalLabelButtonInGroupClicked(QString labelName, QString labelGroupName);
  void SignalLabelColorInGroupChanged(orva::Color color, QString labelName, QString labelGroupName);

protected slots:
  void OnVisibilityToggled(bool isVisible, QString labelName);
  void OnLabelButtonClicked(QString labelName);
  void OnColoringButtonClicked(orva::Color color, QString labelName);

private:
  QString m_GroupName;
  QVBoxLayout * m_GroupLayout;
};

#endif
