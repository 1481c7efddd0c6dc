#include "DiceMeterOverlap.h"

#include <itkContourMeanDistanceImageFilter.h>
#include <itkHausdorffDistanceImageFilter.h>
#include <itkSimilarityIndexImageFilter.h>
#include <itkStatisticsImageFilter.h>

#include <algorithm>

namespace dicemeter
{
namespace
{

double Volume(const MaskImageType * mask)
{
  auto statistics = itk::StatisticsImageFilter<MaskImageType>::New();
  statistics->SetInput(mask);
  statistics->Update();
  const auto & spacing = mask->GetSpacing();
  return statistics->GetSum() * spacing[0] * spacing[1] * spacing[2];
}

} // namespace

LabelImageType::RegionType MeasuringRegion(const LabelImageType::RegionType & labelRegion1,
                                           const LabelImageType::RegionType & labelRegion2,
                                           const LabelImageType::RegionType & whole)
{
  LabelImageType::RegionType region;
  for (unsigned d = 0; d < 3; ++d)
  {
    const auto margin = static_cast<itk::IndexValueType>(MeasuringMargin);
    const auto lower = std::max(std::min(labelRegion1.GetIndex(d), labelRegion2.GetIndex(d)) - margin,
                                whole.GetIndex(d));
    const auto upper = std::min(std::max(labelRegion1.GetUpperIndex()[d], labelRegion2.GetUpperIndex()[d]) + margin,
                                whole.GetUpperIndex()[d]);
    region.SetIndex(d, lower);
    region.SetSize(d, static_cast<itk::SizeValueType>(upper - lower + 1));
  }
  return region;
}

OverlapMeasures MeasureOverlap(const MaskImageType * mask1, const MaskImageType * mask2)
{
  OverlapMeasures measures;

  auto similarity = itk::SimilarityIndexImageFilter<MaskImageType, MaskImageType>::New();
  similarity->SetInput1(mask1);
  similarity->SetInput2(mask2);
  similarity->Update();
  measures.dice = similarity->GetSimilarityIndex();

  measures.volume1 = Volume(mask1);
  measures.volume2 = Volume(mask2);

  auto contour = itk::ContourMeanDistanceImageFilter<MaskImageType, MaskImageType>::New();
  contour->SetInput1(mask1);
  contour->SetInput2(mask2);
  contour->Update();
  measures.meanContourDistance = contour->GetMeanDistance();

  auto hausdorff = itk::HausdorffDistanceImageFilter<MaskImageType, MaskImageType>::New();
  hausdorff->SetInput1(mask1);
  hausdorff->SetInput2(mask2);
  hausdorff->Update();
  measures.hausdorffDistance = hausdorff->GetHausdorffDistance();

  return measures;
}

} // namespace dicemeter
