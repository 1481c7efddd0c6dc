#ifndef zorbXnatChildPositions_h
#define zorbXnatChildPositions_h

#include <QList>
#include <QString>
#include <QVector>

class zorbXnatObject;

/** Where the children of an object stand, by id and, for children without id, by name: what
 *  `zorbXnatObject::addAll` matches thousands of new children against. Each key leads to a chain
 *  of positions (the places of one object in the list, usually one). Two open-addressing tables
 *  in one block each, no allocation per child: the keys are read from the children themselves,
 *  so the caller puts a child in its places before it files them under it. */
class zorbXnatChildPositions
{
public:
  /** Files every child of `children` (the list the caller changes as it goes), with room for
   *  `expected` more. */
  zorbXnatChildPositions(const QList<zorbXnatObject *> & children, int expected);

  /** Takes out the chain of the children without id named `name` and, when `id` is not empty,
   *  the chain of those with that id; returns the first position of both together (-1: none). */
  int take(const QString & id, const QString & name);
  /** Whether any child without id is filed (else `take` needs no name). */
  bool hasChildrenWithoutId() const;
  /** Files the chain that starts at `first` under the key of the child in that place. */
  void file(int first);
  /** The same for a child whose id and (when the id is empty) name are known. */
  void file(int first, const QString & id, const QString & name);
  /** A chain of the one position `position`. */
  int single(int position);
  /** The position after `position` in its chain; -1 at the end. */
  int next(int position) const;

private:
  struct Slot
  {
    int first = Empty;
    uint hash = 0;
  };
  enum
  {
    Empty = -1,
    Removed = -2
  };

  /** The key of the child at `position` in the table of ids or of names. */
  QString keyAt(int position, bool byName) const;
  /** The slot of `key`, or else the free slot where it would go (-1 when `find` only). */
  int slotOf(const QVector<Slot> & table, bool byName, const QString & key, uint hash, bool find) const;
  int takeChain(QVector<Slot> & table, bool byName, const QString & key);
  void fileChain(QVector<Slot> & table, bool byName, const QString & key, int first);
  /** The chain `second` after the chain `first`. */
  int join(int first, int second);

  const QList<zorbXnatObject *> & m_Children;
  QVector<Slot> m_ById;
  QVector<Slot> m_ByName; // made when the first child without id is filed
  int m_Capacity;
  int m_WithoutId = 0;
  QVector<int> m_Next;
};

#endif
