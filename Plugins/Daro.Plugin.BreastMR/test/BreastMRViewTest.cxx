// The breast MR view in a running workbench: the label volume appended to its text box.
#include "DaroViewTesting.h"

#include "orvaIOUtil.h"
#include "orvaImageCast.h"
#include "orvaWorkbenchUtil.h"
#include "tarvicProgramRunner.h"
#include "orvaScreenshotTesting.h"

#include <itkImageFileReader.h>
#include <itkImageRegionConstIterator.h>
#include <itkImageRegionIteratorWithIndex.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <functional>

#include <gtest/gtest.h>

using tarvic::testing::AddNode;
using tarvic::testing::RunWithView;
using tarvic::testing::SelectInDataManager;

namespace
{

/** A 3-D image of `size` and `spacing` whose voxels take `value(index)`. */
template <typename TPixel>
orva::Image::Pointer MakeImage(itk::Size<3> size, double spacing[3],
                               const std::function<TPixel(const itk::Index<3> &)> & value)
{
  using ImageType = itk::Image<TPixel, 3>;
  auto image = ImageType::New();
  image->SetRegions(size);
  image->SetSpacing(spacing);
  image->Allocate();
  for (itk::ImageRegionIteratorWithIndex<ImageType> it(image, image->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
  {
    it.Set(value(it.GetIndex()));
  }
  return orva::ImportItkImage(image.GetPointer());
}

/** Selects the node, clicks "Measurement" and returns what the click appended to the box. */
QString Measure(sylv::IWorkbench * workbench, QWidget * window, const orva::DataNode::Pointer & node)
{
  auto * button = window->findChild<QPushButton *>("m_MeasurementBtn");
  auto * output = window->findChild<QPlainTextEdit *>("m_OutputEdit");
  const QString before = output->toPlainText();
  SelectInDataManager(workbench, {node});
  EXPECT_TRUE(button->isEnabled());
  button->click();
  const QString after = output->toPlainText();
  EXPECT_TRUE(after.startsWith(before));
  return after.mid(before.size());
}

} // namespace

TEST(BreastMRView, AppendsTheVolumeOfLabelOneAtTheEndOfTheBox)
{
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({"Daro.Plugin.BreastMR"}));
  RunWithView(run, "org.orva.views.darobreastmr", [&run](sylv::IWorkbench * workbench, QWidget * window) {
    auto * label = window->findChild<QLabel *>("labelWarning");
    auto * button = window->findChild<QPushButton *>("m_MeasurementBtn");
    auto * output = window->findChild<QPlainTextEdit *>("m_OutputEdit");
    ASSERT_TRUE(label && button && output);
    // Right after the view opens: warning shown, button enabled.
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(button->isEnabled());

    // 1000 voxels of value 1 at 0.5 x 0.5 x 2 mm, beside the labels 2, 255 and 257 (which an 8-bit
    // reading would turn into 255 or 1).
    double anisotropic[3] = {0.5, 0.5, 2.0};
    orva::DataNode::Pointer lesion = AddNode("lesion", MakeImage<short>({{20, 20, 10}}, anisotropic, [](const itk::Index<3> & i) {
      if (i[0] < 10 && i[1] < 10)
        return short(1);
      if (i[0] >= 10 && i[1] < 10)
        return short(257);
      return short(i[1] < 15 ? 2 : 255);
    }));
    EXPECT_EQ(Measure(workbench, window, lesion), "Volume of lesion: 500 (mm^3) \n");
    const std::vector<lumlog::Message> lines = run.Log().Find("Performing image processing for image", lumlog::Info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Performing image processing for image 'lesion'.");
    EXPECT_EQ(lines[0].function, "DaroBreastMR::Measure");

    // Measuring again appends again; text the user selected in the box stays as it is.
    QTextCursor selected(output->document());
    selected.movePosition(QTextCursor::Start);
    selected.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    output->setTextCursor(selected);
    EXPECT_EQ(Measure(workbench, window, lesion), "Volume of lesion: 500 (mm^3) \n");
    EXPECT_EQ(output->toPlainText(), "Volume of lesion: 500 (mm^3) \nVolume of lesion: 500 (mm^3) \n");

    // No voxel of value 1, an unnamed node, a float image (only exact ones count) and a large
    // count in the general format with six digits.
    double millimetre[3] = {1.0, 1.0, 1.0};
    orva::DataNode::Pointer background = AddNode(nullptr, MakeImage<unsigned char>({{4, 4, 4}}, millimetre, [](const itk::Index<3> &) {
      return static_cast<unsigned char>(2);
    }));
    EXPECT_EQ(Measure(workbench, window, background), "Volume of : 0 (mm^3) \n");
    orva::DataNode::Pointer probability = AddNode("probability", MakeImage<float>({{4, 4, 1}}, anisotropic, [](const itk::Index<3> & i) {
      return i[0] == 0 ? 1.0f : (i[0] == 1 ? 1.5f : 0.999f);
    }));
    EXPECT_EQ(Measure(workbench, window, probability), "Volume of probability: 2 (mm^3) \n");
    orva::DataNode::Pointer large = AddNode("large", MakeImage<unsigned char>({{127, 9721, 1}}, millimetre, [](const itk::Index<3> &) {
      return static_cast<unsigned char>(1);
    }));
    EXPECT_EQ(Measure(workbench, window, large), "Volume of large: 1.23457e+06 (mm^3) \n");

    tarvic::testing::SaveScreenshot(window, "DaroBreastMR");

    // A colour image cannot be measured: said, and nothing appended.
    orva::DataNode::Pointer colour = AddNode("colour", MakeImage<itk::RGBPixel<unsigned char>>({{2, 2, 1}}, millimetre, [](const itk::Index<3> &) {
      return itk::RGBPixel<unsigned char>(7);
    }));
    EXPECT_EQ(Measure(workbench, window, colour), "");
    EXPECT_EQ(run.Log().Find("The label volume of 'colour' cannot be measured", lumlog::Warning).size(), 1u);

    // Not an image first: nothing happens.
    orva::DataNode::Pointer empty = AddNode("empty", nullptr);
    SelectInDataManager(workbench, {empty, lesion});
    EXPECT_TRUE(button->isEnabled());
    const QString before = output->toPlainText();
    button->click();
    EXPECT_EQ(output->toPlainText(), before);
  });
}

TEST(BreastMRView, RealLesionGivesItsVoxelCountTimesTheVoxelVolume)
{
  const std::filesystem::path file = tarvic::testing::SharedDataDir() / "pyradiomics" / "breast1_label.nrrd";
  if (!std::filesystem::exists(file))
  {
    GTEST_SKIP() << "no shared data at " << file;
  }
  // The expectation, counted voxel by voxel.
  using ImageType = itk::Image<int, 3>;
  auto reader = itk::ImageFileReader<ImageType>::New();
  reader->SetFileName(file.string());
  reader->Update();
  std::uint64_t count = 0;
  for (itk::ImageRegionConstIterator<ImageType> it(reader->GetOutput(), reader->GetOutput()->GetLargestPossibleRegion());
       !it.IsAtEnd(); ++it)
  {
    count += it.Get() == 1 ? 1 : 0;
  }
  ASSERT_EQ(count, 143u); // as counted outside ITK from the file's raw voxels
  const ImageType::SpacingType spacing = reader->GetOutput()->GetSpacing();
  const double volume = static_cast<double>(count) * (spacing[0] * spacing[1] * spacing[2]);

  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({"Daro.Plugin.BreastMR"}));
  RunWithView(run, "org.orva.views.darobreastmr", [&](sylv::IWorkbench * workbench, QWidget * window) {
    orva::DataStorage::SetOfObjects::Pointer loaded =
      orva::IOUtil::Load(file.string(), orva::WorkbenchUtil::GetActiveDataStorage().GetPointer());
    ASSERT_EQ(loaded->Size(), 1u);
    EXPECT_EQ(Measure(workbench, window, loaded->ElementAt(0)),
              "Volume of breast1_label: " + QString::number(volume, 'g', 6) + " (mm^3) \n");
  });
}
