/*
 * Turns the colour image of the selected node into a grey crop and starts the case export, both
 * from button clicks. RGBToGray checks the node, the pixel type and the chosen device, then runs
 * cast, luminance and crop, and puts the result into the same node; a wrong pixel type, an unknown
 * device or a failed crop is logged and shown. CreateViewControls must run first, because it sets
 * up the controls and the table of device areas that the conversion reads. Export asks for a
 * folder and reports problems, while DaroCaseExport does the writing.
 */
#include "DaroBreastUS.h"

#include "DaroCaseExport.h"
#include "DaroViewTemplate.h"
#include "lumlog.h"
#include "orvaImageCast.h"
#include "orvaRenderingManager.h"
#include "QorvaFileDialog.h"

#include <itkExtractImageFilter.h>
#include <itkRGBToLuminanceImageFilter.h>

#include <QDir>

#include <iostream>

namespace
{

using RGBImageType = itk::Image<itk::RGBPixel<unsigned char>, 3>;

/** Tells the user why the node was left as it was. */
void ReportUnchanged(const QString & text)
{
  LUM_WARN << text;
  DaroViewTemplate::ShowFailure(QStringLiteral("RGB To Gray"), text);
}

} // namespace

const QString DaroBreastUS::ViewId = QStringLiteral("org.orva.views.darobreastus");

DaroBreastUS::DaroBreastUS() = default;

DaroBreastUS::~DaroBreastUS() = default;

void DaroBreastUS::SetFocus()
{
  m_Controls.m_RGBToGray->setFocus(Qt::OtherFocusReason);
}

void DaroBreastUS::CreateViewControls(QWidget * parent)
{
  m_Controls.setupUi(parent);
  connect(m_Controls.m_RGBToGray, &QPushButton::clicked, this, &DaroBreastUS::RGBToGray);
  connect(m_Controls.m_ExportBtn, &QPushButton::clicked, this, &DaroBreastUS::Export);
  // RGBToGray reads this table, so it has to exist before the first click arrives.
  m_DeviceBounds = CreateDeviceBoundsTable();
}

void DaroBreastUS::OnSelectionChanged(sylv::IWorkbenchPart::Pointer, const QList<orva::DataNode::Pointer> & nodes)
{
  DaroViewTemplate::FollowSelection(nodes, m_Controls.m_LabelWarning, m_Controls.m_RGBToGray);
}

DaroBreastUS::DeviceBoundsTable::Pointer DaroBreastUS::CreateDeviceBoundsTable()
{
  DeviceBoundsTable::Pointer table = DeviceBoundsTable::New();
  // MaxX, MaxY, MinX, MinY
  table->InsertElement(HitachiAloka, ImageBounds{875.204, 663.061, 157.041, 137.755});
  table->InsertElement(Supersonic, ImageBounds{828.39, 619.97, 204.796, 163.68});
  return table;
}

// Both corners are mapped from physical to voxel coordinates, so origin, spacing and direction
// count. With origin 0 and spacing 1 the HitachiAloka area runs from (157.041, 137.755) to
// (875.204, 663.061), which rounds to the voxels (157, 138) and (875, 663) and leaves 718 by 525
// voxels.
DaroBreastUS::GreyImageType::Pointer DaroBreastUS::CropToDeviceBounds(const GreyImageType * image, const ImageBounds & bounds)
{
  GreyImageType::PointType corner;
  corner[0] = bounds.MinX;
  corner[1] = bounds.MinY;
  corner[2] = 0.0;
  GreyImageType::IndexType lower;
  if (!image->TransformPhysicalPointToIndex(corner, lower))
  {
    std::cerr << "Failed to crop image, due to out of bounds: min" << std::endl;
    return nullptr;
  }
  corner[0] = bounds.MaxX;
  corner[1] = bounds.MaxY;
  GreyImageType::IndexType upper;
  if (!image->TransformPhysicalPointToIndex(corner, upper))
  {
    std::cerr << "Failed to crop image, due to out of bounds: max" << std::endl;
    return nullptr;
  }
  // A flipped x axis can put both corners inside the image in the wrong order: with origin 999 and
  // direction -1, MinX lands on voxel 842 and MaxX on 124. The size is unsigned, so the negative
  // difference would otherwise become a huge width.
  if (upper[0] <= lower[0] || upper[1] <= lower[1])
  {
    std::cerr << "Failed to crop image, due to an empty image area: the upper corner is not beyond the lower corner"
              << std::endl;
    return nullptr;
  }

  GreyImageType::SizeType size;
  size[0] = static_cast<itk::SizeValueType>(upper[0] - lower[0]);
  size[1] = static_cast<itk::SizeValueType>(upper[1] - lower[1]);
  size[2] = 1;
  std::cout << "[" << lower[0] << ", " << lower[1] << ", " << lower[2] << "]" << std::endl;
  std::cout << "[" << size[0] << ", " << size[1] << ", " << size[2] << "]" << std::endl;

  auto extract = itk::ExtractImageFilter<GreyImageType, GreyImageType>::New();
  extract->SetInput(image);
  extract->SetExtractionRegion(GreyImageType::RegionType(lower, size));
  extract->Update();
  GreyImageType::Pointer cropped = extract->GetOutput();
  // Detached from the filter, the image can outlive it and no later pipeline update touches it.
  cropped->DisconnectPipeline();
  return cropped;
}

void DaroBreastUS::RGBToGray()
{
  const orva::DataNode::Pointer node = DaroViewTemplate::ImageToProcess(GetDataManagerSelection());
  if (node.IsNull())
  {
    return;
  }
  LUM_INFO << DaroViewTemplate::ProcessingText(node);
  const QString name = DaroViewTemplate::NameOf(node);
  const auto * image = static_cast<const orva::Image *>(node->GetData());

  // A grey image (one converted before, for example) is not converted again.
  const orva::PixelType::Kind kind = image->GetPixelType().GetKind();
  if (kind != orva::PixelType::Kind::RGB && kind != orva::PixelType::Kind::RGBA)
  {
    ReportUnchanged(QStringLiteral("The image '%1' is not a colour image; it is left unchanged.").arg(name));
    return;
  }
  const auto device = static_cast<DeviceType>(m_Controls.m_DeviceSelector->currentIndex());
  // The selector's index doubles as the table key, so a new selector entry needs a DeviceType
  // value and a row in the table; without the row the conversion stops here.
  if (!m_DeviceBounds->IndexExists(device))
  {
    ReportUnchanged(QStringLiteral("No image area is known for the device '%1'; the image '%2' is left unchanged.")
                      .arg(m_Controls.m_DeviceSelector->currentText(), name));
    return;
  }

  try
  {
    const RGBImageType::Pointer colour = orva::CastToItkImage<RGBImageType>(image);
    auto luminance = itk::RGBToLuminanceImageFilter<RGBImageType, GreyImageType>::New();
    luminance->SetInput(colour);
    luminance->UpdateLargestPossibleRegion();
    const GreyImageType::Pointer cropped = CropToDeviceBounds(luminance->GetOutput(), m_DeviceBounds->GetElement(device));
    if (cropped.IsNull())
    {
      ReportUnchanged(QStringLiteral("The image '%1' does not hold the image area of the device '%2'; it is left unchanged.")
                        .arg(name, m_Controls.m_DeviceSelector->currentText()));
      return;
    }
    // Reached only after cast, luminance and crop have succeeded, so an exception or a failed crop
    // before it leaves the node's colour image in place.
    node->SetData(orva::ImportItkImage(cropped.GetPointer()));
    node->UpdateOutputInformation();
  }
  catch (const itk::ExceptionObject & exception)
  {
    ReportUnchanged(QStringLiteral("The image '%1' cannot be converted (%2); it is left unchanged.")
                      .arg(name, QString::fromLocal8Bit(exception.GetDescription())));
    return;
  }
  // The crop covers a smaller part of the world than the colour image did, so the views are fitted
  // again to the storage's contents.
  orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(GetDataStorage());
}

void DaroBreastUS::Export()
{
  const QString folder = QorvaFileDialog::getExistingDirectory(nullptr, "Select Output Folder", QDir::currentPath(),
                                                           QFileDialog::ShowDirsOnly);
  // A cancelled dialog returns an empty string.
  if (folder.isEmpty())
  {
    LUM_INFO << "No output folder chosen: nothing is exported.";
    return;
  }
  const orva::DataStorage::Pointer storage = GetDataStorage();
  if (storage.IsNull())
  {
    return;
  }
  const QStringList problems = DaroCaseExport(folder, std::cout).Run(storage);
  for (const QString & problem : problems)
  {
    LUM_WARN << problem;
  }
  if (!problems.isEmpty())
  {
    DaroViewTemplate::ShowFailure(QStringLiteral("Export"),
                                  QStringLiteral("Some files were not exported:\n\n") + problems.join(QLatin1Char('\n')));
  }
}
