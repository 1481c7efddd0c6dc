/*
 * Holds one shared vtkPolyData per time step and, when a filter produces the surface, updates that
 * filter before answering. GetVtkPolyData, GetTimeSteps and GetGeometry call UpdateFromSource
 * first and only then look at the stored vector; IsEmptyTimeStep gets the same effect through
 * GetVtkPolyData. StoredPolyData and PrintSelf show what is held at the moment, without an update.
 */
#include "orvaSurface.h"

#include <itkProcessObject.h>
#include <vtkPolyData.h>

namespace orva
{

Surface::Surface()
{
  m_PolyDatas.resize(1);
}

Surface::~Surface() = default;

vtkPolyData * Surface::StoredPolyData(unsigned int t) const
{
  return t < m_PolyDatas.size() ? m_PolyDatas[t].GetPointer() : nullptr;
}

void Surface::UpdateFromSource() const
{
  if (this->GetSource() != nullptr)
  {
    // Update is not const, but to a caller a pending update is part of reading, hence the cast. A
    // surface filled by hand has no source and skips this.
    const_cast<Surface *>(this)->Update();
  }
}

vtkPolyData * Surface::GetVtkPolyData(unsigned int t) const
{
  this->UpdateFromSource();
  return this->StoredPolyData(t);
}

void Surface::SetVtkPolyData(vtkPolyData * polyData, unsigned int t)
{
  if (t >= m_PolyDatas.size())
  {
    this->Expand(t + 1);
  }
  // Compares pointers, not contents: setting the same object again does not mark the surface
  // modified. Null is accepted and empties the step.
  if (m_PolyDatas[t].GetPointer() != polyData)
  {
    m_PolyDatas[t] = polyData;
    this->Modified();
  }
}

void Surface::Expand(unsigned int timeSteps)
{
  if (timeSteps > m_PolyDatas.size())
  {
    m_PolyDatas.resize(timeSteps);
    this->Modified();
  }
}

unsigned int Surface::GetTimeSteps() const
{
  this->UpdateFromSource();
  return static_cast<unsigned int>(m_PolyDatas.size());
}

BaseGeometry * Surface::GetGeometry(unsigned int t) const
{
  // Comes before the range check because the update may change the number of time steps.
  this->UpdateFromSource();
  if (t >= m_PolyDatas.size())
  {
    return nullptr;
  }
  if (m_Geometries.size() < m_PolyDatas.size())
  {
    m_Geometries.resize(m_PolyDatas.size());
  }
  if (!m_Geometries[t])
  {
    m_Geometries[t] = BaseGeometry::New();
  }
  vtkPolyData * polyData = this->StoredPolyData(t);
  BoundsArray bounds{ { 0, 0, 0, 0, 0, 0 } };
  // VTK reports inverted bounds for a mesh without points, so such a step keeps the zero box.
  if (polyData != nullptr && polyData->GetNumberOfPoints() > 0)
  {
    polyData->GetBounds(bounds.data());
  }
  m_Geometries[t]->SetBounds(bounds);
  return m_Geometries[t];
}

bool Surface::IsEmptyTimeStep(unsigned int t) const
{
  vtkPolyData * polyData = this->GetVtkPolyData(t);
  return polyData == nullptr || polyData->GetNumberOfPoints() == 0;
}

void Surface::Initialize()
{
  Superclass::Initialize();
  // Back to the state the constructor leaves: one time step, holding no mesh.
  m_PolyDatas.assign(1, nullptr);
}

void Surface::Graft(const itk::DataObject * data)
{
  if (const auto * other = dynamic_cast<const Surface *>(data))
  {
    // Copies the smart pointers, so both surfaces then share the same meshes, unlike
    // InternalClone. Null or data of another class leaves this surface unchanged.
    m_PolyDatas = other->m_PolyDatas;
    this->Modified();
  }
}

itk::LightObject::Pointer Surface::InternalClone() const
{
  Pointer copy = New();
  copy->m_PolyDatas.resize(m_PolyDatas.size());
  for (std::size_t t = 0; t < m_PolyDatas.size(); ++t)
  {
    // Steps without a mesh stay null in the copy, so step numbers keep their meaning.
    if (m_PolyDatas[t])
    {
      copy->m_PolyDatas[t] = vtkSmartPointer<vtkPolyData>::New();
      copy->m_PolyDatas[t]->DeepCopy(m_PolyDatas[t]);
    }
  }
  copy->GetPropertyList()->ConcatenatePropertyList(this->GetPropertyList()->Clone());
  return copy.GetPointer();
}

void Surface::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  for (std::size_t t = 0; t < m_PolyDatas.size(); ++t)
  {
    vtkPolyData * polyData = m_PolyDatas[t];
    os << indent << "Time step " << t << ": ";
    if (polyData)
      os << polyData->GetNumberOfPoints() << " points, " << polyData->GetNumberOfCells() << " cells" << std::endl;
    else
      os << "no polydata" << std::endl;
  }
}

} // namespace orva
