/*
 * Plots the channel values of user-set points as curves, with one plot at most below the point
 * list. CreateViewControls puts an empty point set into the data storage and hands its node to the
 * list widget, so that the list, the storage and the plot share m_PointSet. A selection change
 * switches the warning and the button. A click on the button runs DoImageProcessing, which checks
 * selection and points before PlotReflectance reads each image through
 * SpectrumSampling::ImageSpectra. CreateViewControls has to run first, since it creates the
 * widgets and the point set that the other methods use.
 */
#include "PointSetInteractionMultispectrum.h"

#include "QorvaMessageBox.h"
#include "QorvaPointListWidget.h"
#include "SpectrumSampling.h"
#include "orvaBoolProperty.h"
#include "orvaException.h"
#include "orvaImage.h"
#include "orvaIntProperty.h"
#include "orvaRenderWindowBase.h"

#include "lumlog.h"

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_symbol.h>

#include <QPen>
#include <QVector>

#include <memory>

const QString PointSetInteractionMultispectrum::ViewId = QStringLiteral("org.orva.views.pointsetinteractionmultispectrum");

namespace
{

/** The look of curve number k: its colour, a solid line 4 wide, yellow round markers. */
void StyleCurve(QwtPlotCurve * curve, int k)
{
  curve->setPen(QPen(SpectrumSampling::CurveColor(k), 4, Qt::SolidLine));
  curve->setRenderHint(QwtPlotItem::RenderAntialiased);
  QPen outline(QBrush(Qt::black), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  // The curve takes ownership of its symbol, so each curve needs one of its own; a shared symbol
  // would be deleted twice.
  curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::yellow, Qt::SolidPattern), outline, QSize(10, 10)));
}

QString PointText(const orva::Point3D & point)
{
  return QStringLiteral("(%1, %2, %3)").arg(point[0]).arg(point[1]).arg(point[2]);
}

} // namespace

PointSetInteractionMultispectrum::PointSetInteractionMultispectrum() = default;

PointSetInteractionMultispectrum::~PointSetInteractionMultispectrum()
{
  m_PointSet = nullptr;
}

void PointSetInteractionMultispectrum::CreateViewControls(QWidget * parent)
{
  m_Parent = parent;
  m_Controls.setupUi(parent);
  connect(m_Controls.buttonPerformImageProcessing, &QPushButton::clicked, this,
          &PointSetInteractionMultispectrum::DoImageProcessing);

  // Created without a parent; adding it to the form's layout makes the form its owner.
  m_PointListWidget = new QorvaPointListWidget(nullptr, 0);
  m_Controls.verticalLayout->addWidget(m_PointListWidget, 1);

  // With no render window part the list simply gets no slice navigation, and the rest of the view
  // is still set up.
  if (orva::IRenderWindowPart * renderWindowPart = this->GetRenderWindowPart())
  {
    this->AddSliceNavigation(renderWindowPart);
  }

  m_PointSet = orva::PointSet::New();
  orva::DataNode::Pointer pointSetNode = orva::DataNode::New();
  pointSetNode->SetData(m_PointSet);
  pointSetNode->SetName("points for displaying reflectance.");
  pointSetNode->SetProperty("helper object", orva::BoolProperty::New(true));
  // The high layer number puts the points above data of lower layers, so that an image does not
  // cover them.
  pointSetNode->SetProperty("layer", orva::IntProperty::New(1024));
  this->GetDataStorage()->Add(pointSetNode);
  m_PointListWidget->SetPointSetNode(pointSetNode);
}

void PointSetInteractionMultispectrum::AddSliceNavigation(orva::IRenderWindowPart * renderWindowPart)
{
  for (orva::IRenderWindow * window : renderWindowPart->GetRenderWindows())
  {
    if (auto * base = dynamic_cast<orva::RenderWindowBase *>(window))
    {
      m_PointListWidget->AddSliceNavigationController(base->GetSliceNavigationController());
    }
  }
}

void PointSetInteractionMultispectrum::SetFocus()
{
  m_Controls.buttonPerformImageProcessing->setFocus(Qt::OtherFocusReason);
}

void PointSetInteractionMultispectrum::OnSelectionChanged(sylv::IWorkbenchPart::Pointer,
                                                          const QList<orva::DataNode::Pointer> & nodes)
{
  // The first image found settles the matter, whatever else is selected; null nodes and nodes
  // without an image are passed over.
  for (const orva::DataNode::Pointer & node : nodes)
  {
    if (node && dynamic_cast<orva::Image *>(node->GetData()) != nullptr)
    {
      m_Controls.labelWarning->setVisible(false);
      m_Controls.buttonPerformImageProcessing->setEnabled(true);
      return;
    }
  }
  m_Controls.labelWarning->setVisible(true);
  m_Controls.buttonPerformImageProcessing->setEnabled(false);
}

void PointSetInteractionMultispectrum::DoImageProcessing()
{
  const QList<orva::DataNode::Pointer> nodes = this->GetDataManagerSelection();
  // The button can be clicked before any selection has been reported, so an empty list must be
  // caught before front() is called on it.
  if (nodes.empty())
  {
    return;
  }
  const orva::DataNode::Pointer node = nodes.front();
  if (!node)
  {
    QorvaMessageBox::information(m_Parent, QStringLiteral("Template"),
                                 QStringLiteral("Please load and select an image before starting image processing."),
                                 QMessageBox::Ok);
    return;
  }
  if (dynamic_cast<orva::Image *>(node->GetData()) == nullptr)
  {
    return;
  }
  // Returning before PlotReflectance leaves an earlier plot as it is.
  if (m_PointSet->GetSize(0) == 0)
  {
    QorvaMessageBox::information(m_Parent, QStringLiteral("Reflectance display functionality"),
                                 QStringLiteral("Please set some points inside the image first.\n"
                                                "(hold Shift key and click left mouse button inside the image.)"),
                                 QMessageBox::Ok);
    return;
  }
  this->PlotReflectance(m_PointSet, nodes);
}

void PointSetInteractionMultispectrum::PlotReflectance(const orva::PointSet * points,
                                                       const QList<orva::DataNode::Pointer> & nodes)
{
  // m_Plot is a QPointer: it is null on the first run, or once Qt has destroyed the plot with its
  // parent, and delete then does nothing. Deleting the old widget also takes it out of the layout,
  // so plots do not pile up.
  delete m_Plot;
  m_Plot = new QwtPlot();
  m_Plot->setAxisAutoScale(QwtPlot::xBottom);
  m_Plot->setAxisAutoScale(QwtPlot::yLeft);
  m_Plot->setTitle(QStringLiteral("Multispectral Reflectance"));
  m_Plot->setCanvasBackground(QBrush(Qt::white, Qt::SolidPattern));
  m_Plot->insertLegend(new QwtLegend(), QwtPlot::RightLegend);
  (new QwtPlotGrid())->attach(m_Plot);
  m_Controls.verticalLayout->addWidget(m_Plot, 1);

  // Counts the curves drawn across all images and picks their colours. A point left out uses up no
  // number: if point 1 of three lies outside the first image, point 2 gets k = 1.
  int k = 0;
  for (const orva::DataNode::Pointer & node : nodes)
  {
    if (!node || node->GetData() == nullptr)
    {
      continue;
    }
    std::string name;
    node->GetStringProperty("name", name);
    const QString title = QString::fromStdString(name) + QStringLiteral(" point ");
    const auto * image = dynamic_cast<const orva::Image *>(node->GetData());
    if (image == nullptr)
    {
      continue;
    }
    std::unique_ptr<SpectrumSampling::ImageSpectra> spectra;
    try
    {
      // Converted once per image, ahead of the point loop. A failure costs only this image; the
      // loop goes on with the next one.
      spectra = std::make_unique<SpectrumSampling::ImageSpectra>(image);
    }
    catch (const orva::Exception & error)
    {
      LUM_WARN << "The image \"" << name << "\" is not plotted: " << error.GetDescription();
      continue;
    }

    int n = 0;
    std::vector<double> values;
    // The loop header advances n, so a point that is left out still counts and the titles keep
    // each point's position in the set, such as "point 0" and "point 2".
    for (auto it = points->Begin(0); it != points->End(0); ++it, ++n)
    {
      if (!spectra->ValuesAt(it->second, values))
      {
        LUM_WARN << "Point " << n << " " << PointText(it->second) << " lies outside the image \"" << name
                 << "\" and is left out";
        continue;
      }
      QVector<QPointF> samples;
      for (std::size_t c = 0; c < values.size(); ++c)
      {
        samples << QPointF(static_cast<double>(c), values[c]);
      }
      auto * curve = new QwtPlotCurve(title + QString::number(n));
      StyleCurve(curve, k);
      curve->setSamples(samples);
      // From here the plot owns the curve and deletes it along with itself.
      curve->attach(m_Plot);
      m_Plot->show();
      ++k;
    }
  }
  // Attaching curves does not redraw by itself; this call rescales the axes to all curves and
  // paints them.
  m_Plot->replot();
}
