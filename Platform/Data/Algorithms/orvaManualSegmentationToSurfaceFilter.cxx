/*
 * Turns each time step of a segmentation image into a triangle surface in world coordinates. A
 * step is converted and padded, contoured at the threshold, mapped from index space to world, and
 * rewound where that mapping mirrors space; smoothing and decimation are optional, and normals
 * come last. The order matters, since the normals rely on final point positions and on triangles
 * that face outward. The steps share one image geometry and the same filter settings.
 */
#include "orvaManualSegmentationToSurfaceFilter.h"

#include "orvaException.h"
#include "orvaPixelConversion.h"

#include <vtkDecimatePro.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkReverseSense.h>
#include <vtkSmartPointer.h>
#include <vtkWindowedSincPolyDataFilter.h>

#include <algorithm>
#include <vector>

namespace orva
{
namespace
{

/** The first component of time step t as floats, inside a one-voxel frame of `background`. */
vtkSmartPointer<vtkImageData> PaddedVolume(const Image & image, unsigned int t, double threshold)
{
  const unsigned int nx = image.GetDimension(0), ny = image.GetDimension(1), nz = image.GetDimension(2);
  const PixelType & type = image.GetPixelType();
  const unsigned int components = type.GetNumberOfComponents();
  std::vector<float> values(image.GetPixelsPerVolume() * components);
  ConvertPixels(image.GetVolumeData(t), type, values.data(),
                PixelType(PixelType::ComponentType::FLOAT, type.GetKind(), components), image.GetPixelsPerVolume());

  float lowest = static_cast<float>(threshold);
  // Components are interleaved, so striding by their count visits the first one of each voxel.
  for (std::size_t i = 0; i < values.size(); i += components)
  {
    lowest = std::min(lowest, values[i]);
  }
  // Lies below both the threshold and the lowest voxel, so the surface closes where the object
  // touches the image border. With voxels 0 and 1 and threshold 0.5 it is -1, and the surface lies
  // a quarter voxel outside a border voxel of 1: (1 - 0.5) / (1 + 1) = 0.25.
  const float background = lowest - 1.0f;

  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(nx + 2, ny + 2, nz + 2);
  volume->AllocateScalars(VTK_FLOAT, 1);
  auto * scalars = static_cast<float *>(volume->GetScalarPointer());
  std::fill(scalars, scalars + std::size_t(nx + 2) * (ny + 2) * (nz + 2), background);
  const float * source = values.data();
  for (unsigned int z = 0; z < nz; ++z)
  {
    for (unsigned int y = 0; y < ny; ++y)
    {
      // Skips the frame on each axis. For nx = ny = 4 the first voxel lands at ((0 + 1) * 6 + 1) *
      // 6 + 1 = 43, which is (1, 1, 1) in slices of 6 by 6.
      float * row = scalars + ((std::size_t(z) + 1) * (ny + 2) + (y + 1)) * (nx + 2) + 1;
      for (unsigned int x = 0; x < nx; ++x, source += components)
      {
        row[x] = *source;
      }
    }
  }
  return volume;
}

/** Moves the points from padded index space into world coordinates. */
void IndexToWorld(vtkPolyData * polyData, const BaseGeometry & geometry)
{
  const Matrix3D matrix = geometry.GetIndexToWorldMatrix();
  const Point3D & origin = geometry.GetOrigin();
  vtkPoints * points = polyData->GetPoints();
  if (points == nullptr)
  {
    return;
  }
  auto world = vtkSmartPointer<vtkPoints>::New();
  // Doubles keep sub-voxel detail when the origin is far from zero; vtkPoints defaults to float.
  world->SetDataTypeToDouble();
  world->SetNumberOfPoints(points->GetNumberOfPoints());
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
  {
    double p[3];
    points->GetPoint(i, p);
    double w[3];
    for (unsigned int r = 0; r < 3; ++r)
    {
      w[r] = origin[r];
      for (unsigned int c = 0; c < 3; ++c)
      {
        w[r] += matrix(r, c) * (p[c] - 1.0); // the padding shifted every index by one
      }
    }
    world->SetPoint(i, w);
  }
  // A new point array is swapped in rather than editing the old one, which the shallow copy shares
  // with the contour filter's output.
  polyData->SetPoints(world);
}

// GenerateData uses only the sign: diag(1, 1, -1) gives -1, a mirroring.
double Determinant(const Matrix3D & m)
{
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

} // namespace

ManualSegmentationToSurfaceFilter::ManualSegmentationToSurfaceFilter()
{
  this->SetNumberOfRequiredInputs(1);
}

void ManualSegmentationToSurfaceFilter::SetInput(const Image * image)
{
  this->SetNthInput(0, const_cast<Image *>(image));
}

const Image * ManualSegmentationToSurfaceFilter::GetInput() const
{
  // Null for a missing input and for one of another type; GenerateData throws on both.
  return dynamic_cast<const Image *>(this->GetPrimaryInput());
}

void ManualSegmentationToSurfaceFilter::GenerateData()
{
  const Image * image = this->GetInput();
  if (image == nullptr || !image->IsInitialized())
  {
    orvaThrow("ManualSegmentationToSurfaceFilter needs an input image");
  }
  Surface * output = this->GetOutput();
  const BaseGeometry & geometry = *image->GetGeometry();
  // Flying edges winds its triangles so that their normals point toward lower values (out of the
  // object) in index space; a mapping to world that mirrors space turns them inside out.
  const bool mirrored = Determinant(geometry.GetIndexToWorldMatrix()) < 0.0;

  for (unsigned int t = 0; t < image->GetTimeSteps(); ++t)
  {
    auto contour = vtkSmartPointer<vtkFlyingEdges3D>::New();
    contour->SetInputData(PaddedVolume(*image, t, m_Threshold));
    contour->SetValue(0, m_Threshold);
    // Normals made here would be in index space and go stale as the points move, so they are
    // computed at the end.
    contour->ComputeNormalsOff();
    contour->ComputeGradientsOff();
    contour->ComputeScalarsOff();
    contour->Update();

    vtkSmartPointer<vtkPolyData> surface = vtkSmartPointer<vtkPolyData>::New();
    surface->ShallowCopy(contour->GetOutput());
    IndexToWorld(surface, geometry);
    if (mirrored)
    {
      auto reverse = vtkSmartPointer<vtkReverseSense>::New();
      reverse->SetInputData(surface);
      // Flips the vertex order of each triangle so that its front faces outward again; there are
      // no normals to flip yet.
      reverse->ReverseCellsOn();
      reverse->ReverseNormalsOff();
      reverse->Update();
      surface = reverse->GetOutput();
    }
    if (m_Smooth && surface->GetNumberOfPolys() > 0)
    {
      auto smoother = vtkSmartPointer<vtkWindowedSincPolyDataFilter>::New();
      smoother->SetInputData(surface);
      smoother->SetNumberOfIterations(m_SmoothIterations);
      smoother->SetPassBand(m_SmoothPassBand);
      smoother->FeatureEdgeSmoothingOff();
      smoother->BoundarySmoothingOn();
      smoother->NonManifoldSmoothingOn();
      smoother->NormalizeCoordinatesOn();
      smoother->Update();
      surface = smoother->GetOutput();
    }
    if (m_Decimate && m_TargetReduction > 0.0f && surface->GetNumberOfPolys() > 0)
    {
      auto decimate = vtkSmartPointer<vtkDecimatePro>::New();
      decimate->SetInputData(surface);
      // A fraction to remove: 0.9 on 1000 triangles aims to leave 100, though preserving topology
      // can stop it earlier.
      decimate->SetTargetReduction(m_TargetReduction);
      decimate->PreserveTopologyOn();
      decimate->SplittingOff();
      decimate->BoundaryVertexDeletionOff();
      decimate->Update();
      surface = decimate->GetOutput();
    }
    if (surface->GetNumberOfPolys() > 0)
    {
      auto normals = vtkSmartPointer<vtkPolyDataNormals>::New();
      normals->SetInputData(surface);
      // Gives one normal per point, with no points duplicated at sharp edges.
      normals->SplittingOff();
      // The winding is already settled, so the filter must not reorder or flip it; the normals
      // follow from it.
      normals->ConsistencyOff();
      normals->AutoOrientNormalsOff();
      normals->ComputePointNormalsOn();
      normals->ComputeCellNormalsOff();
      normals->Update();
      surface = normals->GetOutput();
    }
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->ShallowCopy(surface);
    // Stored even when empty, so surface steps keep the same index as image steps.
    output->SetVtkPolyData(result, t);
  }
}

void ManualSegmentationToSurfaceFilter::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Threshold: " << m_Threshold << std::endl;
  os << indent << "Smooth: " << m_Smooth << " (" << m_SmoothIterations << " iterations, pass band " << m_SmoothPassBand
     << ")" << std::endl;
  os << indent << "Decimate: " << m_Decimate << " (target reduction " << m_TargetReduction << ")" << std::endl;
}

} // namespace orva
