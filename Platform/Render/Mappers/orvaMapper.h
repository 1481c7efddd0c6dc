#ifndef orvaMapper_h
#define orvaMapper_h

#include "orvaDataNode.h"

namespace orva
{

class BaseRenderer;

/** Draws one node in one renderer. A mapper is made by the MapperFactory when a renderer first
 *  meets a node whose data it can draw; its constructor adds its VTK props to the renderer and
 *  its destructor removes them. Update, run before every render, applies the node's data and
 *  properties (for this renderer) to the props. */
class Mapper
{
public:
  Mapper(DataNode * node, BaseRenderer * renderer);
  virtual ~Mapper();
  Mapper(const Mapper &) = delete;
  Mapper & operator=(const Mapper &) = delete;

  DataNode * GetDataNode() const { return m_Node; }
  /** The data the mapper was made for (the renderer makes a new mapper when a node's data changes). */
  BaseData * GetData() const { return m_Data; }
  BaseRenderer * GetRenderer() const { return m_Renderer; }

  virtual void Update() = 0;

  /** The node's "visible" for this renderer (true when missing). */
  bool IsVisible() const;
  /** The node's "layer" for this renderer (0 when missing). */
  int GetLayer() const;
  /** The node's "opacity", or `fallback`. */
  double GetOpacity(double fallback = 1.0) const;
  /** The node's "color" into rgb (0 to 1); false (rgb untouched) when missing. */
  bool GetColor(double rgb[3]) const;
  /** The node's float property `key` for this renderer, or `fallback`. */
  float GetFloat(const char * key, float fallback) const;
  /** The id of the node's enumeration property `key` for this renderer, or `fallback`. */
  int GetEnumerationId(const char * key, int fallback) const;

private:
  DataNode::Pointer m_Node;
  BaseData::Pointer m_Data;
  BaseRenderer * m_Renderer;
};

} // namespace orva

#endif
