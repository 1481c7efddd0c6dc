/*
 * Prepares what image mappers need to draw: a wrapped volume on a fixed output port, its placement
 * matrix, an opacity and a lookup table. Update runs in a strict order, since the volume step
 * settles whether the image is in colour and fills in missing node properties, the appearance step
 * reads both, and the slices of the subclass use the results. The modified time guards the volume
 * and a key guards the table, so an unchanged node costs little per update.
 */
#include "orvaImageVtkMapperBase.h"

#include "orvaBaseRenderer.h"
#include "orvaBoolProperty.h"
#include "orvaImage.h"
#include "orvaImageVtkConversion.h"
#include "orvaLevelWindow.h"

#include <vtkAlgorithmOutput.h>
#include <vtkImageData.h>
#include <vtkImageExtractComponents.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>
#include <vtkTrivialProducer.h>

#include <algorithm>
#include <vector>

namespace orva
{
namespace
{

/** Colours of labels 1, 2, 3 ... (repeating). */
void LabelColour(unsigned int label, double rgb[3])
{
  static const double palette[][3] = { { 1.0, 0.35, 0.2 }, { 0.2, 0.8, 0.3 },   { 0.25, 0.5, 1.0 }, { 1.0, 0.85, 0.2 },
                                       { 0.8, 0.3, 0.9 },  { 0.2, 0.85, 0.85 }, { 1.0, 0.55, 0.1 }, { 0.6, 0.9, 0.3 },
                                       { 0.95, 0.4, 0.6 }, { 0.5, 0.4, 0.95 },  { 0.9, 0.7, 0.5 },  { 0.4, 0.7, 0.6 } };
  const auto & colour = palette[(label - 1) % (sizeof(palette) / sizeof(palette[0]))];
  std::copy(colour, colour + 3, rgb);
}

} // namespace

struct ImageVtkMapperBase::Parts
{
  // Kept beside `volume`, which reads this image's pixels in place.
  Image::ConstPointer image;
  vtkSmartPointer<vtkImageData> volume;
  vtkSmartPointer<vtkTrivialProducer> output = vtkSmartPointer<vtkTrivialProducer>::New();
  vtkSmartPointer<vtkMatrix4x4> matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  vtkSmartPointer<vtkLookupTable> table = vtkSmartPointer<vtkLookupTable>::New();
  std::vector<double> tableKey; // what the table was built for
};

ImageVtkMapperBase::ImageVtkMapperBase(DataNode * node, BaseRenderer * renderer)
  : Mapper(node, renderer)
  , m_Vtk(new Parts)
{
  // Voxels that are NaN are drawn fully transparent.
  m_Vtk->table->SetNanColor(0.0, 0.0, 0.0, 0.0);
}

ImageVtkMapperBase::~ImageVtkMapperBase() = default;

// Null for colour images, whose pixels are shown directly.
vtkLookupTable * ImageVtkMapperBase::GetLookupTable() const
{
  return m_Colour ? nullptr : m_Vtk->table.GetPointer();
}

bool ImageVtkMapperBase::HasVolume() const
{
  return m_Vtk->volume != nullptr;
}

vtkAlgorithmOutput * ImageVtkMapperBase::GetVolumePort() const
{
  return m_Vtk->output->GetOutputPort();
}

// The volume as displayed, which holds just the first component when several were reduced to one;
// `m_Vtk->volume` still has them all.
vtkImageData * ImageVtkMapperBase::GetVolume() const
{
  return vtkImageData::SafeDownCast(m_Vtk->output->GetOutputDataObject(0));
}

vtkMatrix4x4 * ImageVtkMapperBase::GetDataToWorldMatrix() const
{
  return m_Vtk->matrix;
}

void ImageVtkMapperBase::Update()
{
  this->UpdateVolume();
  this->UpdateAppearance();
  this->UpdateSlices();
}

void ImageVtkMapperBase::UpdateVolume()
{
  const auto * image = dynamic_cast<const Image *>(this->GetData());
  if (image == nullptr || image->GetGeometry(0) == nullptr)
  {
    return;
  }
  // Pixels and geometry: a change of either makes a new VTK volume.
  const unsigned long time = std::max<unsigned long>(image->GetMTime(), image->GetGeometry(0)->GetMTime());
  // A failed wrap leaves the volume null, so the next update tries again even though the time is
  // unchanged.
  if (m_Vtk->volume && time == m_VolumeTime)
  {
    return;
  }
  m_VolumeTime = time;
  m_Vtk->image = image;
  m_Vtk->volume = WrapImageVolume(*image, 0);
  if (!m_Vtk->volume)
  {
    return;
  }
  // Copied into the existing matrix because slices hold a pointer to that object.
  m_Vtk->matrix->DeepCopy(MakeDataToWorldMatrix(*image->GetGeometry(0)));
  const unsigned int components = image->GetPixelType().GetNumberOfComponents();
  const auto kind = image->GetPixelType().GetKind();
  // Only 8-bit RGB or RGBA counts as colour. A 16-bit RGB image goes the other way and is shown by
  // its first component in grey.
  m_Colour = (kind == PixelType::Kind::RGB || kind == PixelType::Kind::RGBA) && (components == 3 || components == 4) &&
             image->GetPixelType().GetComponentType() == PixelType::ComponentType::UCHAR;
  if (components > 1 && !m_Colour)
  {
    auto first = vtkSmartPointer<vtkImageExtractComponents>::New();
    first->SetComponents(0);
    first->SetInputData(m_Vtk->volume);
    first->Update();
    // The producer keeps the extracted data alive after the filter is gone.
    m_Vtk->output->SetOutput(first->GetOutput());
  }
  else
  {
    m_Vtk->output->SetOutput(m_Vtk->volume);
  }
  this->SetDisplayDefaults();
}

// Fills in only what the node lacks, so values already set win. The defaults are stored on the
// node without a renderer, and a later volume keeps those of the first.
void ImageVtkMapperBase::SetDisplayDefaults()
{
  if (m_Colour)
  {
    return;
  }
  DataNode * node = this->GetDataNode();
  bool binary = false;
  if (!node->GetBoolProperty("binary", binary))
  {
    const bool oneComponent = m_Vtk->volume->GetNumberOfScalarComponents() == 1;
    node->AddProperty("binary", BoolProperty::New(oneComponent && LooksLikeLabelImage(m_Vtk->volume)));
  }
  if (node->GetProperty("levelwindow") == nullptr)
  {
    node->AddProperty("levelwindow", LevelWindowProperty::New(ComputeDefaultLevelWindow(this->GetVolume())));
  }
}

void ImageVtkMapperBase::UpdateAppearance()
{
  const DataNode * node = this->GetDataNode();
  const BaseRenderer * renderer = this->GetRenderer();
  bool binary = false;
  node->GetBoolProperty("binary", binary, renderer);
  m_Label = binary && !m_Colour && m_Vtk->volume && m_Vtk->volume->GetNumberOfScalarComponents() == 1;
  // Labels are half transparent by default, so an image beneath them stays visible.
  m_Opacity = this->GetOpacity(m_Label ? 0.5 : 1.0);
  if (m_Colour || !m_Vtk->volume)
  {
    return;
  }
  vtkLookupTable * table = m_Vtk->table;
  if (m_Label)
  {
    // The lower limit of 1 gives even an all-zero label image a valid table; the upper one bounds
    // the table to 1024 entries.
    const unsigned int maximum = static_cast<unsigned int>(std::clamp(GetMaximumValue(m_Vtk->volume), 1.0, 1023.0));
    // The negative values mean that the node has no colour, if GetColor leaves them as they are.
    double nodeColour[3] = { -1.0, -1.0, -1.0 };
    this->GetColor(nodeColour);
    // The leading 1 or 0 tells label and grey tables apart, so switching between them always
    // rebuilds the table.
    const std::vector<double> key{ 1.0, double(maximum), nodeColour[0], nodeColour[1], nodeColour[2] };
    if (key == m_Vtk->tableKey)
    {
      return;
    }
    m_Vtk->tableKey = key;
    table->SetNumberOfTableValues(maximum + 1);
    // Half a step on either side puts each label in the middle of its entry: with maximum 3, four
    // entries cover -0.5 to 3.5, and value 2 falls at 2.5 entries, in entry 2.
    table->SetTableRange(-0.5, maximum + 0.5);
    table->SetTableValue(0, 0.0, 0.0, 0.0, 0.0);
    for (unsigned int label = 1; label <= maximum; ++label)
    {
      double rgb[3];
      LabelColour(label, rgb);
      // A node colour replaces the palette for label 1 alone, so a simple mask takes the colour of
      // its node.
      if (label == 1 && nodeColour[0] >= 0.0)
      {
        std::copy(nodeColour, nodeColour + 3, rgb);
      }
      table->SetTableValue(label, rgb[0], rgb[1], rgb[2], 1.0);
    }
    table->Modified();
    return;
  }
  LevelWindow levelWindow;
  node->GetPropertyValue<LevelWindowProperty>("levelwindow", levelWindow, renderer);
  const double lower = levelWindow.GetLowerBound();
  // Keeps the range from being empty when both bounds are equal.
  const double upper = std::max(levelWindow.GetUpperBound(), lower + 1e-6);
  const std::vector<double> key{ 0.0, lower, upper };
  if (key == m_Vtk->tableKey)
  {
    return;
  }
  m_Vtk->tableKey = key;
  table->SetNumberOfTableValues(256);
  table->SetTableRange(lower, upper);
  // A ramp from black to white: with a window of 0 to 1000, the value 500 falls in entry 128 and
  // gets grey 128/255, about 0.5.
  for (int i = 0; i < 256; ++i)
  {
    const double grey = i / 255.0;
    table->SetTableValue(i, grey, grey, grey, 1.0);
  }
  table->Modified();
}

} // namespace orva
