/*
 * Builds the input of a MaskAverager run in a temporary folder, starts the program there and
 * measures the images and surfaces it leaves. Masks go to disk at once, but their list entries
 * gather in memory until WriteList, which must therefore come before Run. The checks then find the
 * outputs by identifier and round number, so they rely on the program's naming and on the
 * constants Rounds and Inside. Failed reads are reported to GoogleTest here, and callers still
 * have to test a returned image for null.
 */
#include "MaskAveragerTestFiles.h"

#include <itkImageFileReader.h>
#include <itkImageRegionConstIterator.h>
#include <vtkFeatureEdges.h>
#include <vtkMassProperties.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace fs = std::filesystem;

namespace maskaveragertest
{

// Returns null after a failure, because a fatal assertion cannot be used in a function that
// returns a value.
MaskImage::Pointer ReadMask(const fs::path & path)
{
  auto reader = itk::ImageFileReader<MaskImage>::New();
  reader->SetFileName(path.string());
  try
  {
    reader->Update();
  }
  catch (const itk::ExceptionObject & e)
  {
    ADD_FAILURE() << "cannot read " << path << ": " << e.GetDescription();
    return nullptr;
  }
  return reader->GetOutput();
}

std::size_t CountValue(const MaskImage * image, unsigned char value)
{
  std::size_t count = 0;
  itk::ImageRegionConstIterator<MaskImage> it(image, image->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    count += it.Get() == value ? 1 : 0;
  }
  return count;
}

double VolumeOf(const MaskImage * image, unsigned char value)
{
  const auto & spacing = image->GetSpacing();
  // For example, 10 voxels with a spacing of 0.5, 0.5 and 2 give a volume of 5.
  return static_cast<double>(CountValue(image, value)) * spacing[0] * spacing[1] * spacing[2];
}

vtkSmartPointer<vtkPolyData> ReadSurface(const fs::path & path)
{
  auto reader = vtkSmartPointer<vtkPolyDataReader>::New();
  reader->SetFileName(path.string().c_str());
  reader->Update();
  vtkSmartPointer<vtkPolyData> surface = reader->GetOutput();
  // The VTK reader does not throw on a bad file but leaves its output empty, so the polygon count
  // is what reveals a failed read.
  EXPECT_GT(surface->GetNumberOfPolys(), 0) << path;
  return surface;
}

// Counts edges used by one polygon or by more than two. The two other kinds are switched off
// because they also occur on a closed surface and would be counted.
std::size_t OpenEdges(vtkPolyData * surface)
{
  auto edges = vtkSmartPointer<vtkFeatureEdges>::New();
  edges->SetInputData(surface);
  edges->BoundaryEdgesOn();
  edges->NonManifoldEdgesOn();
  edges->FeatureEdgesOff();
  edges->ManifoldEdgesOff();
  edges->Update();
  return static_cast<std::size_t>(edges->GetOutput()->GetNumberOfLines());
}

Population::Population()
  : m_Folder("maskaverager")
{
  // The program does not create a missing output folder but refuses the run.
  fs::create_directory(m_Folder / "out");
}

void Population::AddMask(const std::string & id, const tarvic::testing::MaskSpec & spec, const std::string & fileName)
{
  tarvic::testing::WriteMask(spec, m_Folder / fileName);
  AddEntry(id, m_Folder / fileName);
}

// Does not check that the file exists, which lets a test list a missing one. Identifiers and paths
// are paired by index, so both vectors must grow together.
void Population::AddEntry(const std::string & id, const fs::path & mask)
{
  m_Ids.push_back(id);
  m_Paths.push_back(mask.string());
}

void Population::WriteList() const
{
  std::ofstream list(m_Folder / "list.txt", std::ios::binary);
  for (std::size_t i = 0; i < m_Ids.size(); ++i)
  {
    list << m_Ids[i] << "," << m_Paths[i] << "\n";
  }
}

tarvic::testing::ProgramRun Population::Run(const std::vector<std::string> & options) const
{
  std::vector<std::string> arguments = { "list.txt", "out/", "out/log.txt" };
  arguments.insert(arguments.end(), options.begin(), options.end());
  return tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("MaskAverager"), arguments, m_Folder.Path());
}

bool TouchesGridBorder(const MaskImage * image, unsigned char value)
{
  const auto size = image->GetLargestPossibleRegion().GetSize();
  // The pointer advances with the innermost loop, which matches the image's memory order: x
  // fastest, then y, then z.
  const unsigned char * voxel = image->GetBufferPointer();
  for (std::size_t z = 0; z < size[2]; ++z)
    for (std::size_t y = 0; y < size[1]; ++y)
      for (std::size_t x = 0; x < size[0]; ++x, ++voxel)
      {
        const bool onFace = x == 0 || y == 0 || z == 0 || x + 1 == size[0] || y + 1 == size[1] || z + 1 == size[2];
        if (onFace && *voxel == value)
          return true;
      }
  return false;
}

// A fatal assertion leaves just this function, so the calling test carries on after it.
void ExpectMajorityVotes(const Population & population)
{
  const std::size_t n = population.Ids().size();
  for (int k = 0; k < Rounds; ++k)
  {
    const auto average = ReadMask(population.Output("_Iter" + std::to_string(k) + "_AverageImage.nii.gz"));
    ASSERT_TRUE(average);
    const std::size_t voxels = average->GetLargestPossibleRegion().GetNumberOfPixels();
    std::vector<unsigned> votes(voxels, 0);
    for (const auto & id : population.Ids())
    {
      const auto aligned = ReadMask(population.Output(id + "_Iter" + std::to_string(k) + "_AlignedMask.nii.gz"));
      ASSERT_TRUE(aligned);
      // Equal regions make index i the same voxel in both buffers, which the vote count depends
      // on.
      ASSERT_EQ(aligned->GetLargestPossibleRegion(), average->GetLargestPossibleRegion()) << id << " round " << k;
      for (std::size_t i = 0; i < voxels; ++i)
      {
        const unsigned char v = aligned->GetBufferPointer()[i];
        ASSERT_TRUE(v == 0 || v == Inside) << id << " round " << k << " voxel " << i;
        votes[i] += v == Inside ? 1 : 0;
      }
    }
    std::size_t inside = 0;
    for (std::size_t i = 0; i < voxels; ++i)
    {
      // Doubling avoids a rounded half: of 3 masks, 1 vote gives 2 and stays outside, while 2 give
      // 4 and count; of 4, 2 votes are a tie and count.
      const unsigned char expected = 2 * votes[i] >= n ? Inside : 0;
      ASSERT_EQ(average->GetBufferPointer()[i], expected) << "round " << k << " voxel " << i;
      inside += expected ? 1 : 0;
    }
    // Without this, rounds whose masks are all empty would pass, since zero votes match an empty
    // average.
    EXPECT_GT(inside, 0u) << "round " << k;
  }
}

void ExpectSmoothSurfaceOfTheAverage(const Population & population, double tolerance)
{
  const auto average = ReadMask(population.Output("_Iter" + std::to_string(Rounds - 1) + "_AverageImage.nii.gz"));
  ASSERT_TRUE(average);
  const auto surface = ReadSurface(population.Output("SmoothAverageSurface.vtk"));
  // An enclosed volume means something just for a closed surface, so this is checked first.
  EXPECT_EQ(OpenEdges(surface), 0u);
  const double averageVolume = VolumeOf(average, Inside);
  EXPECT_NEAR(EnclosedVolume(surface), averageVolume, tolerance * averageVolume);
}

tarvic::testing::MaskSpec Ellipsoid(const std::array<double, 3> & radii, double rotateZ,
                                    const std::array<double, 3> & offset, unsigned gridSize)
{
  tarvic::testing::MaskSpec spec;
  spec.size = { gridSize, gridSize, gridSize };
  spec.radii = radii;
  spec.centerGiven = true;
  for (unsigned d = 0; d < 3; ++d)
  {
    // The middle of the voxel centres: a grid of 44 gives 21.5, between voxels 21 and 22.
    spec.center[d] = 0.5 * (gridSize - 1) + offset[d];
  }
  const double a = rotateZ * M_PI / 180.0;
  // Each three numbers are one axis. At 90 degrees the first becomes (0, 1, 0) and the second (-1,
  // 0, 0).
  spec.axes = { std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1 };
  return spec;
}

} // namespace maskaveragertest
