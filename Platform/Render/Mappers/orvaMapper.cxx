/*
 * Base state and property access for mappers: it keeps the node, the data the node held at
 * construction and the renderer, and each getter asks the node for this renderer's value. The
 * getters use the node unchecked, so a mapper built on a null node must not call them.
 */
#include "orvaMapper.h"

#include "orvaBaseRenderer.h"
#include "orvaEnumerationProperty.h"

namespace orva
{

Mapper::Mapper(DataNode * node, BaseRenderer * renderer)
  : m_Node(node)
  , m_Data(node != nullptr ? node->GetData() : nullptr)
  , m_Renderer(renderer)
{
}

Mapper::~Mapper() = default;

bool Mapper::IsVisible() const
{
  return m_Node->IsVisible(m_Renderer);
}

int Mapper::GetLayer() const
{
  int layer = 0;
  m_Node->GetIntProperty("layer", layer, m_Renderer);
  return layer;
}

double Mapper::GetOpacity(double fallback) const
{
  float opacity = static_cast<float>(fallback);
  m_Node->GetOpacity(opacity, m_Renderer);
  return opacity;
}

bool Mapper::GetColor(double rgb[3]) const
{
  // The value goes through a local buffer, so a caller can preload rgb with its own default and
  // ignore the result.
  float color[3];
  if (!m_Node->GetColor(color, m_Renderer))
  {
    return false;
  }
  for (int i = 0; i < 3; ++i)
  {
    rgb[i] = color[i];
  }
  return true;
}

float Mapper::GetFloat(const char * key, float fallback) const
{
  m_Node->GetFloatProperty(key, fallback, m_Renderer);
  return fallback;
}

int Mapper::GetEnumerationId(const char * key, int fallback) const
{
  const auto * property = dynamic_cast<const EnumerationProperty *>(m_Node->GetProperty(key, m_Renderer));
  return property != nullptr ? static_cast<int>(property->GetValueAsId()) : fallback;
}

} // namespace orva
