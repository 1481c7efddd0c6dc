// "RGB To Gray" in a running workbench: colour to luminance, the crop to the scanner's image area
// with its printed region, and the node left unchanged (with a message) when it cannot be done.
#include "DaroViewTesting.h"
#include "orvaDialogRecorder.h"

#include "orvaImageCast.h"
#include "orvaQtSafeApplication.h"
#include "orvaWorkbenchUtil.h"
#include "orvaScreenshotTesting.h"

#include <itkImageRegionIteratorWithIndex.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using tarvic::testing::AddNode;
using tarvic::testing::RunWithView;
using tarvic::testing::SelectInDataManager;

namespace
{

using RGBPixelType = itk::RGBPixel<unsigned char>;
using RGBImageType = itk::Image<RGBPixelType, 3>;
using GreyImageType = itk::Image<unsigned char, 3>;

/** The colour of the generated scanner image at (x, y). */
RGBPixelType ColourAt(long x, long y)
{
  RGBPixelType pixel;
  pixel.SetRed(static_cast<unsigned char>((7 * x + y) % 256));
  pixel.SetGreen(static_cast<unsigned char>((x + 3 * y) % 256));
  pixel.SetBlue(static_cast<unsigned char>((x * y) % 256));
  return pixel;
}

/** The luminance weights: 0.30 red, 0.59 green, 0.11 blue, cut to an integer. */
unsigned char Luminance(const RGBPixelType & pixel)
{
  return static_cast<unsigned char>(0.30 * pixel.GetRed() + 0.59 * pixel.GetGreen() + 0.11 * pixel.GetBlue());
}

/** A colour image of one slice, as a scanner writes it (origin 0, spacing 1 unless given). */
orva::Image::Pointer ScannerImage(unsigned long width, unsigned long height, double originX = 0.0,
                                  double directionX = 1.0)
{
  auto image = RGBImageType::New();
  image->SetRegions(RGBImageType::SizeType{{width, height, 1}});
  RGBImageType::PointType origin;
  origin.Fill(0.0);
  origin[0] = originX;
  image->SetOrigin(origin);
  RGBImageType::DirectionType direction;
  direction.SetIdentity();
  direction(0, 0) = directionX;
  image->SetDirection(direction);
  image->Allocate();
  for (itk::ImageRegionIteratorWithIndex<RGBImageType> it(image, image->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
  {
    it.Set(ColourAt(it.GetIndex()[0], it.GetIndex()[1]));
  }
  return orva::ImportItkImage(image.GetPointer());
}

struct Click
{
  std::string out;
  std::string err;
};

/** Selects the node and clicks "RGB To Gray", catching what the view prints. */
Click ConvertSelected(sylv::IWorkbench * workbench, QWidget * window, const orva::DataNode::Pointer & node)
{
  auto * button = window->findChild<QPushButton *>("m_RGBToGray");
  SelectInDataManager(workbench, {node});
  EXPECT_TRUE(button->isEnabled());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  button->click();
  Click click;
  click.err = ::testing::internal::GetCapturedStderr();
  click.out = ::testing::internal::GetCapturedStdout();
  return click;
}

} // namespace

TEST(BreastUSView, ConvertsToLuminanceAndCropsToTheScannersImageArea)
{
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({"Daro.Plugin.BreastUS"}));
  RunWithView(run, "org.orva.views.darobreastus", [&run](sylv::IWorkbench * workbench, QWidget * window) {
    auto * label = window->findChild<QLabel *>("m_LabelWarning");
    auto * button = window->findChild<QPushButton *>("m_RGBToGray");
    auto * devices = window->findChild<QComboBox *>("m_DeviceSelector");
    ASSERT_TRUE(label && button && devices);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(devices->isEnabled());
    EXPECT_FALSE(label->isHidden());

    orva::DataNode::Pointer scan = AddNode("scan", ScannerImage(900, 700));
    scan->SetStringProperty("patient", "P012");
    const Click click = ConvertSelected(workbench, window, scan);
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(click.out, "[157, 138, 0]\n[718, 525, 1]\n");
    EXPECT_EQ(click.err, "");
    EXPECT_EQ(run.Log().Find("Performing image processing for image 'scan'.", lumlog::Info).size(), 1u);
    EXPECT_EQ(run.Log().Find("Performing image processing", lumlog::Info).at(0).function, "DaroBreastUS::RGBToGray");

    // The node keeps its name and properties and now holds the grey crop, in its place in the world.
    auto * grey = dynamic_cast<orva::Image *>(scan->GetData());
    ASSERT_TRUE(grey);
    EXPECT_EQ(scan->GetName(), "scan");
    std::string patient;
    EXPECT_TRUE(scan->GetStringProperty("patient", patient));
    EXPECT_EQ(patient, "P012");
    EXPECT_EQ(grey->GetPixelType(), orva::PixelType::Scalar(orva::PixelType::ComponentType::UCHAR));
    const GreyImageType::Pointer pixels = orva::CastToItkImage<GreyImageType>(grey);
    EXPECT_EQ(pixels->GetLargestPossibleRegion().GetSize(), (GreyImageType::SizeType{{718, 525, 1}}));
    EXPECT_DOUBLE_EQ(pixels->GetOrigin()[0], 157.0);
    EXPECT_DOUBLE_EQ(pixels->GetOrigin()[1], 138.0);
    EXPECT_DOUBLE_EQ(pixels->GetOrigin()[2], 0.0);
    int wrong = 0;
    for (itk::ImageRegionIteratorWithIndex<GreyImageType> it(pixels, pixels->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
    {
      wrong += it.Get() != Luminance(ColourAt(157 + it.GetIndex()[0], 138 + it.GetIndex()[1])) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);

    // A second conversion of the grey image leaves it as it is, and says so.
    const Click again = ConvertSelected(workbench, window, scan);
    EXPECT_EQ(scan->GetData(), grey);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(run.Log().Find("The image 'scan' is not a colour image; it is left unchanged.", lumlog::Warning).size(), 1u);

    // The table is looked up by the selector's index: the second scanner's area.
    devices->setEnabled(true);
    devices->setCurrentIndex(1);
    orva::DataNode::Pointer supersonic = AddNode("supersonic", ScannerImage(900, 700));
    EXPECT_EQ(ConvertSelected(workbench, window, supersonic).out, "[205, 164, 0]\n[623, 456, 1]\n");
    const GreyImageType::Pointer cropped = orva::CastToItkImage<GreyImageType>(dynamic_cast<orva::Image *>(supersonic->GetData()));
    EXPECT_EQ(cropped->GetLargestPossibleRegion().GetSize(), (GreyImageType::SizeType{{623, 456, 1}}));
    tarvic::testing::SaveScreenshot(window, "DaroBreastUS");
  });
}

TEST(BreastUSView, AnImageWithoutTheScannersAreaIsLeftUnchanged)
{
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({"Daro.Plugin.BreastUS"}));
  RunWithView(run, "org.orva.views.darobreastus", [&run](sylv::IWorkbench * workbench, QWidget * window) {
    struct Case
    {
      const char * name;
      orva::Image::Pointer image;
      const char * printed;
    };
    const Case cases[] = {
      // One voxel short of the upper corner (875, 663).
      {"small", ScannerImage(875, 700), "Failed to crop image, due to out of bounds: max\n"},
      {"short", ScannerImage(900, 663), "Failed to crop image, due to out of bounds: max\n"},
      // The lower corner outside: only "min" is said.
      {"shifted", ScannerImage(900, 700, 200.0), "Failed to crop image, due to out of bounds: min\n"},
      // Both corners inside, but x runs the other way: nothing lies between them.
      {"flipped", ScannerImage(1000, 700, 999.0, -1.0),
       "Failed to crop image, due to an empty image area: the upper corner is not beyond the lower corner\n"},
    };
    for (const Case & c : cases)
    {
      orva::DataNode::Pointer node = AddNode(c.name, c.image);
      const Click click = ConvertSelected(workbench, window, node);
      EXPECT_EQ(click.err, c.printed) << c.name;
      EXPECT_EQ(click.out, "") << c.name;
      EXPECT_EQ(node->GetData(), c.image.GetPointer()) << c.name;
      EXPECT_EQ(run.Log()
                  .Find(QString("The image '%1' does not hold the image area of the device 'Hitachi_Aloka'; it is left unchanged.")
                          .arg(c.name),
                        lumlog::Warning)
                  .size(),
                1u)
        << c.name;
    }
    // Nothing escaped to the event loop.
    EXPECT_TRUE(run.Log().Find("", lumlog::Error).empty());

    // Where the workbench shows message boxes, the user reads why.
    orva::QtSafeApplication::SetMessageBoxesEnabled(true);
    orva::DataNode::Pointer small = AddNode("tiny", ScannerImage(100, 100));
    SelectInDataManager(workbench, {small});
    tarvic::testing::DialogRecorder dialogs;
    window->findChild<QPushButton *>("m_RGBToGray")->click();
    orva::QtSafeApplication::SetMessageBoxesEnabled(false);
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(dialogs.Dialogs()[0].text, "The image 'tiny' does not hold the image area of the device 'Hitachi_Aloka'; it is left unchanged.");
  });
}

TEST(BreastUSView, OnlyTheFirstSelectedNodeIsConverted)
{
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({"Daro.Plugin.BreastUS"}));
  RunWithView(run, "org.orva.views.darobreastus", [&run](sylv::IWorkbench * workbench, QWidget * window) {
    auto * button = window->findChild<QPushButton *>("m_RGBToGray");
    orva::DataNode::Pointer empty = AddNode("empty", nullptr);
    orva::Image::Pointer colour = ScannerImage(900, 700);
    orva::DataNode::Pointer scan = AddNode("scan", colour);
    SelectInDataManager(workbench, {empty, scan});
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(scan->GetData(), colour.GetPointer());
    EXPECT_TRUE(run.Log().Find("Performing image processing", lumlog::Info).empty());
    SelectInDataManager(workbench, {empty});
    EXPECT_FALSE(button->isEnabled());
  });
}
