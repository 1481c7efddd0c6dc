#ifndef PointSetInteractionMultispectrum_h
#define PointSetInteractionMultispectrum_h

#include "QorvaAbstractView.h"
#include "orvaPointSet.h"

#include "ui_PointSetInteractionMultispectrumControls.h"

#include <QPointer>

class QorvaPointListWidget;
class QwtPlot;

/** The spectrum (the values of all channels) of chosen points of multispectral 2-D images. The
 *  user sets points in the render windows (Shift and a left click); they go into a point set that
 *  the view keeps in the shared data storage ("points for displaying reflectance."). "Plot" draws
 *  one curve per point and selected image: the channel number across, the pixel value of that
 *  channel up. A point outside an image is left out of that image's curves, with a warning. */
class PointSetInteractionMultispectrum : public QorvaAbstractView
{
  Q_OBJECT

public:
  static const QString ViewId;

  PointSetInteractionMultispectrum();
  /** Releases the point set; its node stays in the data storage. */
  ~PointSetInteractionMultispectrum() override;

  void SetFocus() override;

protected:
  void CreateViewControls(QWidget * parent) override;
  void OnSelectionChanged(sylv::IWorkbenchPart::Pointer part, const QList<orva::DataNode::Pointer> & nodes) override;

protected slots:
  /** Plots the spectra of the points in the images selected in the data manager. */
  void DoImageProcessing();

private:
  void PlotReflectance(const orva::PointSet * points, const QList<orva::DataNode::Pointer> & nodes);
  void AddSliceNavigation(orva::IRenderWindowPart * renderWindowPart);

  Ui::PointSetInteractionMultispectrumControls m_Controls;
  orva::PointSet::Pointer m_PointSet;
  QorvaPointListWidget * m_PointListWidget = nullptr;
  QPointer<QwtPlot> m_Plot;
  QWidget * m_Parent = nullptr;
};

#endif
