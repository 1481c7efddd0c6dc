/*
 * Reduces a mask to its largest connected object and gives that object room at the image border.
 * ObjectLabels does the analysis in its constructor: it finds the bounding box of the object's
 * value, then labels the connected parts inside that box. PrepareObject picks the largest part,
 * erases the others in the caller's mask and, if the kept part touches the border, returns a wider
 * copy. Callers must go on with the returned image, which may or may not be the one they passed
 * in.
 */
#include "ShapeFitterObjectMask.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace shapefitter
{
namespace
{

using Index3 = std::array<long, 3>;

/** The voxels of the object inside its bounding box, labelled by connected object. */
class ObjectLabels
{
public:
  // The box is found first so that the label array covers only the part of the image that holds
  // the object. Label relies on m_Lower, m_BoxSize and m_Labels being set before it runs.
  ObjectLabels(const MaskImageType * mask, unsigned short objectValue)
    : m_Mask(mask)
    , m_Value(objectValue)
  {
    const auto size = mask->GetBufferedRegion().GetSize();
    for (unsigned d = 0; d < 3; ++d)
    {
      m_ImageSize[d] = static_cast<long>(size[d]);
      // An inverted box to start with: the first object voxel sets both ends, and if there is none
      // the upper end stays below the lower.
      m_Lower[d] = m_ImageSize[d];
      m_Upper[d] = -1;
    }
    // The pointer advances with x innermost, which is the order of an ITK buffer. Coordinates here
    // count from the start of the buffer and are not ITK indices.
    const unsigned short * voxel = mask->GetBufferPointer();
    for (long z = 0; z < m_ImageSize[2]; ++z)
    {
      for (long y = 0; y < m_ImageSize[1]; ++y)
      {
        for (long x = 0; x < m_ImageSize[0]; ++x, ++voxel)
        {
          if (*voxel == m_Value)
          {
            const Index3 at = { x, y, z };
            for (unsigned d = 0; d < 3; ++d)
            {
              m_Lower[d] = std::min(m_Lower[d], at[d]);
              m_Upper[d] = std::max(m_Upper[d], at[d]);
            }
          }
        }
      }
    }
    for (unsigned d = 0; d < 3; ++d)
    {
      // Both ends are inclusive: object voxels from x = 3 to x = 7 give 5. An inverted box gives
      // 0, so the label array is empty and the search finds nothing.
      m_BoxSize[d] = m_Upper[d] >= m_Lower[d] ? m_Upper[d] - m_Lower[d] + 1 : 0;
    }
    m_Labels.assign(static_cast<std::size_t>(m_BoxSize[0] * m_BoxSize[1] * m_BoxSize[2]), 0);
    Label();
  }

  std::size_t Objects() const { return m_Objects.size(); }
  std::size_t SizeOf(std::size_t object) const { return m_Objects[object].voxels; }
  // Of objects of equal size the one found first in scan order is returned. There must be at least
  // one object, as the 0 given for an empty list is no valid index.
  std::size_t Largest() const
  {
    return static_cast<std::size_t>(
      std::max_element(m_Objects.begin(), m_Objects.end(),
                       [](const Object & a, const Object & b) { return a.voxels < b.voxels; }) -
      m_Objects.begin());
  }

  /** Voxels of the object's bounding box along each axis. */
  std::array<long, 3> ExtentOf(std::size_t object) const
  {
    const Object & o = m_Objects[object];
    return { o.upper[0] - o.lower[0] + 1, o.upper[1] - o.lower[1] + 1, o.upper[2] - o.lower[2] + 1 };
  }

  /** Whether the object reaches the first or last voxel of the image along some axis. */
  bool TouchesBorder(std::size_t object) const
  {
    const Object & o = m_Objects[object];
    for (unsigned d = 0; d < 3; ++d)
    {
      // Object bounds are relative to the box, so m_Lower is added before comparing with the
      // image: a lower bound of 0 in a box that starts at x = 3 is voxel 3, not the border.
      if (o.lower[d] + m_Lower[d] == 0 || o.upper[d] + m_Lower[d] == m_ImageSize[d] - 1)
      {
        return true;
      }
    }
    return false;
  }

  /** Sets every voxel of the objects other than `kept` to `background`. */
  void LeaveOut(std::size_t kept, unsigned short background, MaskImageType * mask) const
  {
    // Labels are the object's index plus one, because 0 marks voxels that belong to no object.
    const std::int32_t keptLabel = static_cast<std::int32_t>(kept + 1);
    unsigned short * buffer = mask->GetBufferPointer();
    for (long z = 0; z < m_BoxSize[2]; ++z)
    {
      for (long y = 0; y < m_BoxSize[1]; ++y)
      {
        for (long x = 0; x < m_BoxSize[0]; ++x)
        {
          const std::int32_t label = m_Labels[BoxOffset({ x, y, z })];
          // Voxels labelled 0 keep the value they have, even where it differs from `background`.
          if (label != 0 && label != keptLabel)
          {
            buffer[ImageOffset({ x + m_Lower[0], y + m_Lower[1], z + m_Lower[2] })] = background;
          }
        }
      }
    }
  }

private:
  std::size_t BoxOffset(const Index3 & at) const
  {
    // x runs fastest: in a box 4 wide and 3 high, voxel (1, 2, 1) is at (1 * 3 + 2) * 4 + 1 = 21.
    return static_cast<std::size_t>((at[2] * m_BoxSize[1] + at[1]) * m_BoxSize[0] + at[0]);
  }
  std::size_t ImageOffset(const Index3 & at) const
  {
    return static_cast<std::size_t>((at[2] * m_ImageSize[1] + at[1]) * m_ImageSize[0] + at[0]);
  }
  bool IsObject(const Index3 & box) const
  {
    return m_Mask->GetBufferPointer()[ImageOffset({ box[0] + m_Lower[0], box[1] + m_Lower[1], box[2] + m_Lower[2] })] ==
           m_Value;
  }

  /** Breadth-first search from every object voxel not labelled yet. */
  void Label()
  {
    std::vector<Index3> queue;
    for (long z = 0; z < m_BoxSize[2]; ++z)
    {
      for (long y = 0; y < m_BoxSize[1]; ++y)
      {
        for (long x = 0; x < m_BoxSize[0]; ++x)
        {
          const Index3 seed = { x, y, z };
          if (m_Labels[BoxOffset(seed)] != 0 || !IsObject(seed))
          {
            continue;
          }
          const std::int32_t label = static_cast<std::int32_t>(m_Objects.size() + 1);
          Object object{ 0, seed, seed };
          queue.assign(1, seed);
          // A voxel is labelled when it is put on the list, not when it is taken off. Otherwise
          // several neighbours could add it again and it would be counted more than once.
          m_Labels[BoxOffset(seed)] = label;
          while (!queue.empty())
          {
            // The newest entry is taken first; the order does not affect which voxels are reached.
            // An explicit list in place of recursion keeps a large object from exhausting the call
            // stack.
            const Index3 at = queue.back();
            queue.pop_back();
            ++object.voxels;
            for (unsigned d = 0; d < 3; ++d)
            {
              object.lower[d] = std::min(object.lower[d], at[d]);
              object.upper[d] = std::max(object.upper[d], at[d]);
            }
            // All 26 neighbours count, so parts that meet only at an edge or a corner are one
            // object. The voxel itself is among the 27 steps but already has its label and is
            // passed over.
            for (long dz = -1; dz <= 1; ++dz)
            {
              for (long dy = -1; dy <= 1; ++dy)
              {
                for (long dx = -1; dx <= 1; ++dx)
                {
                  const Index3 next = { at[0] + dx, at[1] + dy, at[2] + dz };
                  // No object voxel lies outside the box, so nothing is lost, and without the test
                  // BoxOffset would address a wrong or nonexistent element.
                  if (next[0] < 0 || next[1] < 0 || next[2] < 0 || next[0] >= m_BoxSize[0] || next[1] >= m_BoxSize[1] ||
                      next[2] >= m_BoxSize[2])
                  {
                    continue;
                  }
                  std::int32_t & mark = m_Labels[BoxOffset(next)];
                  if (mark == 0 && IsObject(next))
                  {
                    mark = label;
                    queue.push_back(next);
                  }
                }
              }
            }
          }
          // Stored in the order of the labels, which keeps the object with label n at index n - 1.
          m_Objects.push_back(object);
        }
      }
    }
  }

  /** One connected object: its voxels and its bounding box in box coordinates. */
  struct Object
  {
    std::size_t voxels = 0;
    Index3 lower{};
    Index3 upper{};
  };

  // Borrowed, not owned: the mask has to outlive this object while its voxels are still being
  // read.
  const MaskImageType * m_Mask;
  unsigned short m_Value;
  Index3 m_ImageSize{};
  // The lower and upper corners are inclusive and in image coordinates, unlike the bounds kept in
  // each Object.
  Index3 m_Lower{};
  Index3 m_Upper{};
  Index3 m_BoxSize{};
  std::vector<std::int32_t> m_Labels;
  std::vector<Object> m_Objects;
};

MaskImageType::Pointer Widened(const MaskImageType * mask, unsigned short background)
{
  const auto region = mask->GetBufferedRegion();
  MaskImageType::IndexType start = region.GetIndex();
  MaskImageType::SizeType size;
  for (unsigned d = 0; d < 3; ++d)
  {
    // The start is moved outward and its physical position becomes the new origin, since the new
    // image counts from index 0. With a margin of 2, 10 voxels become 14 and the old first voxel
    // has index 2, at the same place in space as before.
    start[d] -= BorderMargin;
    size[d] = region.GetSize(d) + 2 * static_cast<itk::SizeValueType>(BorderMargin);
  }
  MaskImageType::PointType origin;
  mask->TransformIndexToPhysicalPoint(start, origin);
  auto image = MaskImageType::New();
  image->SetRegions(size);
  image->SetSpacing(mask->GetSpacing());
  image->SetDirection(mask->GetDirection());
  image->SetOrigin(origin);
  image->Allocate();
  image->FillBuffer(background);
  const auto inner = region.GetSize();
  const unsigned short * in = mask->GetBufferPointer();
  for (itk::SizeValueType z = 0; z < inner[2]; ++z)
  {
    // Whole rows are copied, and `in` moves on by one input row each time. The target offset is
    // computed afresh because the wider image has longer rows.
    for (itk::SizeValueType y = 0; y < inner[1]; ++y, in += inner[0])
    {
      const MaskImageType::IndexType at = { { BorderMargin, static_cast<long>(y) + BorderMargin,
                                              static_cast<long>(z) + BorderMargin } };
      std::copy(in, in + inner[0], image->GetBufferPointer() + image->ComputeOffset(at));
    }
  }
  return image;
}

} // namespace

MaskImageType::Pointer PrepareObject(MaskImageType * mask, unsigned short objectValue, ObjectPreparation & what)
{
  // The filler must differ from the object's value, or erased parts and the new margin would join
  // the object; an object of value 0 therefore gets 1.
  const unsigned short background = objectValue == 0 ? 1 : 0;
  const ObjectLabels labels(mask, objectValue);
  what = ObjectPreparation();
  what.objects = labels.Objects();
  // Without any object the mask goes back unchanged, and `what.objects` being zero is how the
  // caller can tell.
  if (what.objects == 0)
  {
    return mask;
  }
  const std::size_t largest = labels.Largest();
  what.keptVoxels = labels.SizeOf(largest);
  what.keptExtent = labels.ExtentOf(largest);
  for (std::size_t k = 0; k < what.objects; ++k)
  {
    what.leftOutVoxels += k == largest ? 0 : labels.SizeOf(k);
  }
  if (what.objects > 1)
  {
    labels.LeaveOut(largest, background, mask);
  }
  // Asks about the kept object only, so a part that was left out at the border causes no widening.
  // The answer comes from stored bounds, which erasing voxels does not alter.
  what.touchesBorder = labels.TouchesBorder(largest);
  return what.touchesBorder ? Widened(mask, background) : MaskImageType::Pointer(mask);
}

} // namespace shapefitter
