#ifndef RenderTestData_h
#define RenderTestData_h

// Small scenes for the render window tests: images with a chosen geometry, a ball surface, and a
// main function with a QApplication.

#include "QorvaRenderWindow.h"
#include "orvaDataNode.h"
#include "orvaImage.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaSurface.h"

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <QCoreApplication>

#include <cmath>
#include <functional>

namespace rendertest
{

/** An image of `sizes` voxels of short (or another component type) with the given geometry,
 *  each voxel set by `value(x, y, z)`. */
template <typename TPixel>
orva::Image::Pointer MakeImage(orva::PixelType::ComponentType component, const unsigned int sizes[3],
                               const double spacing[3], const double origin[3], const orva::Matrix3D & direction,
                               const std::function<TPixel(unsigned int, unsigned int, unsigned int)> & value)
{
  auto image = orva::Image::New();
  image->Initialize(orva::PixelType::Scalar(component), 3, sizes);
  orva::Vector3D vectorSpacing;
  orva::Point3D point;
  for (unsigned int i = 0; i < 3; ++i)
  {
    vectorSpacing[i] = spacing[i];
    point[i] = origin[i];
  }
  image->GetGeometry(0)->SetSpacing(vectorSpacing);
  image->GetGeometry(0)->SetOrigin(point);
  image->GetGeometry(0)->SetDirection(direction);
  auto * pixels = static_cast<TPixel *>(image->GetData());
  for (unsigned int z = 0; z < sizes[2]; ++z)
  {
    for (unsigned int y = 0; y < sizes[1]; ++y)
    {
      for (unsigned int x = 0; x < sizes[0]; ++x)
      {
        *pixels++ = value(x, y, z);
      }
    }
  }
  image->Modified();
  return image;
}

inline orva::Matrix3D Diagonal(double x, double y, double z)
{
  orva::Matrix3D matrix;
  matrix.Fill(0.0);
  matrix(0, 0) = x;
  matrix(1, 1) = y;
  matrix(2, 2) = z;
  return matrix;
}

/** A ball surface around a world point. */
inline orva::Surface::Pointer MakeBall(double x, double y, double z, double radius)
{
  auto source = vtkSmartPointer<vtkSphereSource>::New();
  source->SetCenter(x, y, z);
  source->SetRadius(radius);
  source->SetThetaResolution(32);
  source->SetPhiResolution(32);
  source->Update();
  auto surface = orva::Surface::New();
  surface->SetVtkPolyData(source->GetOutput());
  return surface;
}

/** Runs what is pending: the windows' queued redraws. */
inline void ProcessEvents()
{
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

/** The mapper of a type that draws `node` in a window (null when there is none). */
template <typename TMapper>
TMapper * MapperOf(QorvaRenderWindow * window, const orva::DataNode * node)
{
  return dynamic_cast<TMapper *>(window->GetRenderer()->GetMapper(node));
}

inline orva::DataNode::Pointer AddNode(orva::DataStorage * storage, const std::string & name, orva::BaseData * data)
{
  auto node = orva::DataNode::New();
  node->SetName(name);
  node->SetData(data);
  storage->Add(node);
  return node;
}

} // namespace rendertest

#endif
