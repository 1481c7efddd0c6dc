/*
 * Stores two node pointers with an active flag and a value; destroying an edge leaves both of its
 * nodes alive.
 */
#include "tolvCMSGEdge.h"

namespace tolv
{

CMSGEdge::CMSGEdge(CMSGNode * firstNode, CMSGNode * secondNode)
  : m_FirstNode(firstNode)
  , m_SecondNode(secondNode)
{
}

CMSGEdge::~CMSGEdge() = default;

void CMSGEdge::SetActive(bool active)
{
  m_Active = active;
}
bool CMSGEdge::IsActive() const
{
  return m_Active;
}
int CMSGEdge::GetValue() const
{
  return m_Value;
}
void CMSGEdge::SetValue(int value)
{
  m_Value = value;
}

} // namespace tolv
