// Draws the pictures of the diffusion application: the module buttons of the welcome page (a still
// and a highlighted picture each, 136 x 123), the page's background strip, the "experimental"
// overlay, the pop-up's close button, the window icon and the welcome perspective's icon.
//
//   DrawWelcomePictures <resources folder of the plug-in>
//
// The pictures are kept in the source tree; run this after changing a drawing.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace
{

// The glyphs below use literal coordinates meant for this 136 x 123 area, so changing these two
// values would crop or misplace the drawings, not scale them.
const int Width = 136;
const int Height = 123;

using Glyph = std::function<void(QPainter &, const QColor &)>;

QPen Stroke(const QColor & colour, qreal width)
{
  // A round cap reaches half the pen width past each end point, which matters for lines that end
  // near a picture's edge.
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DicomImport(QPainter & p, const QColor & c)
{
  // Three slices of a volume, seen from above, and the arrow that brings them in.
  for (int i = 2; i >= 0; --i)
  {
    // i runs down from 2, so the lowest slice (y = 76) is painted first and the top one (y = 44)
    // last, lying over the others.
    const qreal y = 44 + i * 16;
    QPolygonF slice({ QPointF(30, y + 12), QPointF(62, y), QPointF(106, y + 6), QPointF(74, y + 18) });
    QColor fill = c;
    // Opacity rises towards the top slice: 0.18 for i = 2, 0.38 for i = 1 and 0.58 for i = 0.
    fill.setAlphaF(0.18 + 0.2 * (2 - i));
    p.setBrush(fill);
    p.setPen(Stroke(c, 2));
    p.drawPolygon(slice);
  }
  p.setPen(Stroke(c, 4));
  // The shaft ends at y = 38, inside the head that spans 32 to 46, so its round end is covered.
  p.drawLine(QPointF(68, 10), QPointF(68, 38));
  p.setBrush(c);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({ QPointF(58, 32), QPointF(78, 32), QPointF(68, 46) }));
}

void Ivim(QPainter & p, const QColor & c)
{
  // Signal against b-value: a fast perfusion decay joined to the slow diffusion decay.
  p.setPen(Stroke(c, 2.5));
  p.drawLine(QPointF(26, 18), QPointF(26, 98));
  p.drawLine(QPointF(26, 98), QPointF(114, 98));
  QPainterPath fast;
  QPainterPath slow;
  for (int i = 0; i <= 80; ++i)
  {
    const qreal b = i / 80.0;
    // Both curves share the slow term. At b = 0 they are 1 and 0.75; by b = 0.25 the fast term has
    // shrunk from 0.25 to about 0.003, so the solid line runs into the dashed one.
    const qreal signal = 0.75 * qExp(-2.2 * b) + 0.25 * qExp(-18 * b);
    const qreal diffusion = 0.75 * qExp(-2.2 * b);
    // Maps b from 0..1 to x from 30..110, and a signal of 1 to y = 24 and 0 to y = 96, just above
    // the axis at 98. The signal is subtracted because y grows downwards.
    const QPointF a(30 + 80 * b, 96 - 72 * signal);
    const QPointF d(30 + 80 * b, 96 - 72 * diffusion);
    // The first point has to be a move; a line there would start from the path's default origin
    // (0, 0).
    i == 0 ? fast.moveTo(a) : fast.lineTo(a);
    i == 0 ? slow.moveTo(d) : slow.lineTo(d);
  }
  p.setPen(Stroke(c, 3.5));
  p.drawPath(fast);
  QPen dashed = Stroke(c, 2);
  dashed.setStyle(Qt::DashLine);
  p.setPen(dashed);
  p.drawPath(slow);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (qreal b : { 0.05, 0.15, 0.3, 0.5, 0.75 })
  {
    // Repeats the formula of the solid curve so that the dots sit on it; change both together.
    const qreal signal = 0.75 * qExp(-2.2 * b) + 0.25 * qExp(-18 * b);
    p.drawEllipse(QPointF(30 + 80 * b, 96 - 72 * signal), 3.5, 3.5);
  }
}

void Preprocessing(QPainter & p, const QColor & c)
{
  // A field of diffusion tensors: ellipses turning along a bundle.
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      // Translation and rotation accumulate in the painter, so without this save and the restore
      // below each ellipse would be placed relative to the one before.
      p.save();
      p.translate(32 + column * 24, 34 + row * 26);
      // Rotating after the translation turns each ellipse about its own centre. The angle grows by
      // 25 degrees per column and 10 per row, from -50 at the first ellipse to 45 at the last.
      p.rotate(-50 + column * 25 + row * 10);
      QColor fill = c;
      fill.setAlphaF(0.35 + 0.15 * row);
      p.setBrush(fill);
      p.setPen(Stroke(c, 1.5));
      p.drawEllipse(QPointF(0, 0), 11, 4.5);
      p.restore();
    }
  }
}

void Quantification(QPainter & p, const QColor & c)
{
  // A histogram of a measure with the fitted mixture over it.
  const qreal heights[] = { 8, 18, 34, 52, 62, 48, 30, 40, 46, 28, 12, 6 };
  QColor fill = c;
  fill.setAlphaF(0.45);
  p.setBrush(fill);
  p.setPen(Stroke(c, 1.2));
  for (int i = 0; i < 12; ++i)
  {
    // A rectangle is placed by its top left corner, so the top is 100 minus the height and all
    // bars stand on y = 100. Twelve bars of 7.5 cover x from 24 to 114, the same range as the
    // curve; the loop bound must match the number of heights.
    p.drawRect(QRectF(24 + i * 7.5, 100 - heights[i], 7.5, heights[i]));
  }
  QPainterPath curve;
  for (int i = 0; i <= 90; ++i)
  {
    const qreal x = i / 90.0;
    // Two bell curves, 62 high at x = 0.33 (pixel 53.7) and 44 high at x = 0.7 (pixel 87), near
    // the two tallest groups of bars. Nothing is computed from the bars, so new heights need new
    // constants here.
    const qreal y = 62 * qExp(-qPow((x - 0.33) / 0.14, 2)) + 44 * qExp(-qPow((x - 0.7) / 0.12, 2));
    const QPointF point(24 + 90 * x, 96 - y);
    i == 0 ? curve.moveTo(point) : curve.lineTo(point);
  }
  // With the bar brush still set, drawPath would close the open curve implicitly and fill the area
  // under it.
  p.setBrush(Qt::NoBrush);
  p.setPen(Stroke(c, 3));
  p.drawPath(curve);
  p.drawLine(QPointF(20, 100), QPointF(118, 100));
}

void Tractography(QPainter & p, const QColor & c)
{
  // A fibre bundle leaving a narrow stem and fanning out.
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 9; ++i)
  {
    // t runs from -1 to 1 across the nine fibres and is 0 for the middle one.
    const qreal t = (i - 4) / 4.0;
    QPainterPath fibre(QPointF(18, 70 + 6 * t));
    // The fibres start within 12 pixels (y from 64 to 76) and end at y = 0, 58 and 80 for t = -1,
    // 0 and 1. The squared term lifts the outer ends, so the fan opens wider upwards than
    // downwards.
    fibre.cubicTo(QPointF(50, 72 + 4 * t), QPointF(70, 60 + 10 * t), QPointF(118, 58 + 40 * t - 18 * t * t));
    QColor colour = c;
    // Fades from full opacity in the middle to 0.55 at the outermost fibres.
    colour.setAlphaF(1.0 - 0.45 * qAbs(t));
    p.setPen(Stroke(colour, 2.6));
    p.drawPath(fibre);
  }
}

void Connectomics(QPainter & p, const QColor & c)
{
  // A graph of brain regions and their connections.
  const QPointF nodes[] = { { 68, 20 }, { 104, 40 }, { 108, 82 }, { 74, 104 }, { 32, 92 }, { 26, 48 }, { 66, 62 } };
  // Pairs of indices into nodes: the first six form the outer ring, the next four join the middle
  // node 6 to it, and the last two cross the ring.
  const int edges[][2] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 }, { 5, 0 },
                           { 6, 0 }, { 6, 2 }, { 6, 4 }, { 6, 1 }, { 5, 2 }, { 0, 3 } };
  QColor line = c;
  line.setAlphaF(0.7);
  p.setPen(Stroke(line, 2));
  for (const auto & edge : edges)
  {
    // Edges come before the nodes so that the opaque discs cover the line ends.
    p.drawLine(nodes[edge[0]], nodes[edge[1]]);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (int i = 0; i < 7; ++i)
  {
    p.drawEllipse(nodes[i], i == 6 ? 8 : 6, i == 6 ? 8 : 6);
  }
}

void SoftwarePhantoms(QPainter & p, const QColor & c)
{
  // A round phantom with two crossing bundles of synthetic fibres.
  p.setBrush(Qt::NoBrush);
  p.setPen(Stroke(c, 3));
  p.drawEllipse(QPointF(68, 61), 44, 44);
  p.save();
  // The clip's radius of 42.5 is that of the ring's inner edge (44 less half of the 3 pixel pen),
  // so the fibres stop at the ring. The restore below lifts the clip again.
  p.setClipRegion(QRegion(QRect(26, 19, 85, 85), QRegion::Ellipse));
  for (int i = -3; i <= 3; ++i)
  {
    QColor first = c;
    first.setAlphaF(0.9);
    p.setPen(Stroke(first, 2.2));
    // The first bundle falls from y = 40 to 82 and the second rises from 82 to 40, so their middle
    // lines cross at the ring's centre (68, 61). The ends at x = 20 and 116 lie outside the clip
    // and are never seen.
    p.drawLine(QPointF(20, 40 + i * 5 + 0.0), QPointF(116, 82 + i * 5));
    QColor second = c;
    second.setAlphaF(0.55);
    p.setPen(Stroke(second, 2.2));
    p.drawLine(QPointF(20, 82 + i * 5), QPointF(116, 40 + i * 5));
  }
  p.restore();
}

void Registration(QPainter & p, const QColor & c)
{
  // Two images brought onto each other.
  QColor fill = c;
  fill.setAlphaF(0.25);
  p.setBrush(fill);
  p.setPen(Stroke(c, 2.5));
  p.drawRect(QRectF(28, 26, 52, 52));
  p.save();
  // Moving the origin to the second square's centre lets it turn in place; the cross hair further
  // down needs the unrotated coordinates back.
  p.translate(82, 70);
  p.rotate(18);
  QPen dashed = Stroke(c, 2.5);
  dashed.setStyle(Qt::DashLine);
  p.setPen(dashed);
  // The translucent brush is still active, so where the squares overlap the opacity adds up to 1 -
  // 0.75 * 0.75, about 0.44.
  p.drawRect(QRectF(-26, -26, 52, 52));
  p.restore();
  p.setPen(Stroke(c, 2));
  // The cross hair and circle are centred on (68, 61), midway between the square centres (54, 52)
  // and (82, 70).
  p.drawLine(QPointF(68, 46), QPointF(68, 76));
  p.drawLine(QPointF(53, 61), QPointF(83, 61));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(68, 61), 8, 8);
}

void Segmentation(QPainter & p, const QColor & c)
{
  // A segmented structure on the voxel grid of its image.
  QColor grid = c;
  grid.setAlphaF(0.22);
  p.setPen(QPen(grid, 1));
  // Both loops step by 12 pixels, giving square cells: nine vertical lines from x = 20 to 116 and
  // eight horizontal ones from y = 16 to 100.
  for (int x = 20; x <= 116; x += 12)
  {
    p.drawLine(x, 16, x, 106);
  }
  for (int y = 16; y <= 106; y += 12)
  {
    p.drawLine(20, y, 116, y);
  }
  // Three curves joined end to end; the last returns to the start (40, 60), which closes the
  // outline. The grid is drawn first and shows through the translucent fill.
  QPainterPath blob(QPointF(40, 60));
  blob.cubicTo(QPointF(34, 28), QPointF(76, 18), QPointF(92, 34));
  blob.cubicTo(QPointF(110, 50), QPointF(104, 86), QPointF(80, 94));
  blob.cubicTo(QPointF(58, 100), QPointF(44, 88), QPointF(40, 60));
  QColor fill = c;
  fill.setAlphaF(0.35);
  p.setBrush(fill);
  p.setPen(Stroke(c, 3));
  p.drawPath(blob);
}

void VolumeVisualization(QPainter & p, const QColor & c)
{
  // A shaded volume block.
  const QPointF top(68, 18);
  const QPointF left(28, 40);
  const QPointF right(108, 40);
  const QPointF centre(68, 62);
  // An offset, not a corner: added to an upper corner it gives the lower one, for example centre +
  // down = (68, 108).
  const QPointF down(0, 46);
  QColor face = c;
  p.setPen(Stroke(c, 2));
  // Falling opacity, 0.55 on top, 0.35 on the left and 0.18 on the right, shades the three faces.
  // The brush takes a copy of the colour, so one variable serves them all.
  face.setAlphaF(0.55);
  p.setBrush(face);
  p.drawPolygon(QPolygonF({ top, right, centre, left }));
  face.setAlphaF(0.35);
  p.setBrush(face);
  p.drawPolygon(QPolygonF({ left, centre, centre + down, left + down }));
  face.setAlphaF(0.18);
  p.setBrush(face);
  p.drawPolygon(QPolygonF({ centre, right, right + down, centre + down }));
  // A glowing core inside the volume.
  QRadialGradient glow(QPointF(68, 64), 20);
  QColor core = c;
  core.setAlphaF(0.8);
  glow.setColorAt(0, core);
  // The outer stop keeps the hue at zero opacity, and the ellipse has the gradient's radius of 20,
  // so the glow fades out without a rim.
  core.setAlphaF(0);
  glow.setColorAt(1, core);
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(68, 64), 20, 20);
}

void Utilities(QPainter & p, const QColor & c)
{
  // A property list beside the lines of a log.
  p.setPen(Stroke(c, 2));
  QColor fill = c;
  fill.setAlphaF(0.15);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(24, 18, 88, 86), 6, 6);
  for (int row = 0; row < 5; ++row)
  {
    const qreal y = 34 + row * 15;
    // Pen and brush are set anew in each row because the square has no outline while the line
    // needs the pen.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(34, y - 4, 8, 8));
    p.setPen(Stroke(c, 3));
    // Even rows reach x = 100 and odd ones 86, which gives the look of text lines of uneven
    // length.
    p.drawLine(QPointF(50, y), QPointF(row % 2 ? 86 : 100, y));
  }
}

void OrvaSite(QPainter & p, const QColor & c)
{
  // A globe above the platform's name.
  p.setBrush(Qt::NoBrush);
  p.setPen(Stroke(c, 2.5));
  const QPointF centre(68, 48);
  p.drawEllipse(centre, 32, 32);
  p.drawEllipse(centre, 14, 32);
  p.drawLine(QPointF(36, 48), QPointF(100, 48));
  p.drawLine(QPointF(68, 16), QPointF(68, 80));
  QPainterPath north;
  north.moveTo(41, 32);
  // A quadratic curve does not reach its control point: this one passes y = 36 at x = 68, halfway
  // between 32 and 40. Its ends lie just inside the circle of radius 32.
  north.quadTo(68, 40, 95, 32);
  QPainterPath south;
  south.moveTo(41, 64);
  south.quadTo(68, 56, 95, 64);
  p.drawPath(north);
  p.drawPath(south);
  // Qt substitutes another font where this one is not installed, so the lettering can differ
  // between machines.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(22);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(font);
  p.setPen(c);
  p.drawText(QRectF(0, 84, Width, 30), Qt::AlignCenter, QStringLiteral("ORVA"));
}

/** A transparent picture of that size, drawn by `paint` with smooth edges. */
QImage Transparent(int width, int height, const std::function<void(QPainter &)> & paint)
{
  QImage image(width, height, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so it must be cleared before anything translucent is
  // painted on it.
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is returned; an image must not be handed
    // on or destroyed while a painter is active on it.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
  }
  return image;
}

/** One module button; highlighted when the mouse is over it. */
QImage Button(const Glyph & glyph, bool highlighted)
{
  // Capturing the glyph by reference works because Transparent calls the lambda before it returns.
  return Transparent(Width, Height, [&glyph, highlighted](QPainter & p) {
    const QRect all(0, 0, Width, Height);
    QLinearGradient background(0, 0, 0, Height);
    background.setColorAt(0, highlighted ? QColor(0x2f, 0x6f, 0x9a) : QColor(0x1d, 0x35, 0x4d));
    background.setColorAt(1, highlighted ? QColor(0x5d, 0xa4, 0xcf) : QColor(0x3a, 0x62, 0x83));
    p.fillRect(all, background);
    QRadialGradient light(QPointF(Width * 0.3, 0), Width * 0.9);
    light.setColorAt(0, QColor(255, 255, 255, highlighted ? 70 : 45));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(all, light);
    // Drawn last, on top of the background and the light. The painter is discarded afterwards, so
    // a glyph may leave its pen, brush and font changed.
    glyph(p, highlighted ? QColor(0xff, 0xd0, 0x6b) : QColor(0xe8, 0xf1, 0xf8));
  });
}

QImage Experimental()
{
  return Transparent(Width, Height, [](QPainter & p) {
    // With the origin at (106, 30) and a turn of 45 degrees, the band runs down to the right
    // across the top right corner. Both its ends fall outside the picture and are cut off; the
    // rest stays transparent so that a button shows through.
    p.translate(Width - 30, 30);
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd3, 0x5a, 0x1e, 235));
    p.drawRect(QRectF(-60, -10, 120, 20));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(-60, -10, 120, 20), Qt::AlignCenter, QStringLiteral("EXPERIMENTAL"));
  });
}

QImage CloseButton()
{
  return Transparent(10, 10, [](QPainter & p) {
    p.setPen(Stroke(Qt::white, 2));
    // The end points are inset by 1.5 because the round caps add 1 pixel, keeping the cross within
    // the 10 x 10 picture.
    p.drawLine(QPointF(1.5, 1.5), QPointF(8.5, 8.5));
    p.drawLine(QPointF(8.5, 1.5), QPointF(1.5, 8.5));
  });
}

QImage Background()
{
  // Light behind the text at the top, darkening into the page colour #888888 at the bottom.
  QImage image(64, 1060, QImage::Format_RGB32);
  // The gradient varies only in y, so all columns are alike and the narrow strip can be repeated
  // sideways without a seam.
  QLinearGradient gradient(0, 0, 0, 1060);
  gradient.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
  gradient.setColorAt(0.45, QColor(0xdc, 0xe2, 0xe8));
  gradient.setColorAt(0.75, QColor(0xb2, 0xb9, 0xc0));
  gradient.setColorAt(1, QColor(0x88, 0x88, 0x88));
  // The temporary painter ends with this statement, before the image is returned.
  QPainter(&image).fillRect(image.rect(), gradient);
  return image;
}

QImage WindowIcon()
{
  return Transparent(48, 48, [](QPainter & p) {
    QLinearGradient background(0, 0, 0, 48);
    background.setColorAt(0, QColor(0x2f, 0x6f, 0x9a));
    background.setColorAt(1, QColor(0x1d, 0x35, 0x4d));
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    for (int i = 0; i < 5; ++i)
    {
      const qreal t = (i - 2) / 2.0;
      QPainterPath fibre(QPointF(6, 26 + 2 * t));
      // A smaller form of the Tractography bundle: five fibres ending at y = 3, 22 and 31 for t =
      // -1, 0 and 1.
      fibre.cubicTo(QPointF(18, 27 + t), QPointF(26, 22 + 4 * t), QPointF(42, 22 + 14 * t - 5 * t * t));
      p.setPen(Stroke(i == 2 ? QColor(0xff, 0xd0, 0x6b) : QColor(0xe8, 0xf1, 0xf8), 2.4));
      // The background gradient is still the brush here and would fill the area between each curve
      // and its chord.
      p.setBrush(Qt::NoBrush);
      p.drawPath(fibre);
    }
  });
}

QImage HomeIcon()
{
  return Transparent(16, 16, [](QPainter & p) {
    p.setPen(Stroke(QColor(0x1d, 0x35, 0x4d), 1.5));
    p.setBrush(QColor(0x5d, 0xa4, 0xcf));
    p.drawPolygon(QPolygonF({ QPointF(8, 1.5), QPointF(14.5, 7.5), QPointF(12.5, 7.5), QPointF(12.5, 14.5),
                              QPointF(3.5, 14.5), QPointF(3.5, 7.5), QPointF(1.5, 7.5) }));
    p.setBrush(QColor(0x1d, 0x35, 0x4d));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(6.5, 9.5, 3, 5));
  });
}

bool Save(const QImage & image, const QString & path, int quality = -1)
{
  // Creates missing parent folders. Its result is not tested, since a folder that could not be
  // made shows up as a failed save below.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Without a format name Qt chooses it from the file's suffix; a quality of -1 means the format's
  // default.
  if (!image.save(path, nullptr, quality))
  {
    std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char ** argv)
{
  // Drawing text needs the application object. Its constructor also removes Qt's own options, such
  // as -platform, from argc and argv, so the argument count is tested after it.
  QGuiApplication application(argc, argv);
  if (argc != 2)
  {
    std::fprintf(stderr, "Usage: %s <resources folder of the plug-in>\n", argv[0]);
    return 1;
  }
  const QDir resources(QString::fromLocal8Bit(argv[1]));
  // The trailing slash is needed because file names are appended to this string directly.
  const QString pics = resources.filePath(QStringLiteral("welcome/pics/"));

  struct Module
  {
    const char * still;
    const char * highlighted;
    Glyph glyph;
  };
  const Module modules[] = {
    { "01dicomimport.png", "01adicomimport.png", DicomImport },
    { "07ivim.png", "07aivim.png", Ivim },
    { "02preprocessingreconstruction.png", "02apreprocessingreconstruction.png", Preprocessing },
    { "03quantification.png", "03aquantification.png", Quantification },
    { "04tractography.png", "04atractography.png", Tractography },
    { "06connectomics.png", "06aconnectomics.png", Connectomics },
    { "10softwarephantoms.png", "10asoftwarephantoms.png", SoftwarePhantoms },
    { "12registration.png", "12aregistration.png", Registration },
    { "11segmentation.png", "11asegmentation.png", Segmentation },
    { "08volumevisualization.png", "08avolumevisualization.png", VolumeVisualization },
    { "13utilities.png", "13autilities.png", Utilities },
    { "button_orva.png", "button_orvaa.png", OrvaSite },
  };
  bool ok = true;
  for (const Module & module : modules)
  {
    // Save stands left of && so that it runs even after an earlier failure; one bad file is
    // reported and the others are still written.
    ok = Save(Button(module.glyph, false), pics + QLatin1String(module.still)) && ok;
    ok = Save(Button(module.glyph, true), pics + QLatin1String(module.highlighted)) && ok;
  }
  ok = Save(Experimental(), pics + QStringLiteral("experimental.png")) && ok;
  ok = Save(CloseButton(), pics + QStringLiteral("popup_bttn_close.png")) && ok;
  ok = Save(Background(), pics + QStringLiteral("background.jpg"), 92) && ok;
  ok = Save(WindowIcon(), resources.filePath(QStringLiteral("app-icon.png"))) && ok;
  ok = Save(HomeIcon(), resources.filePath(QStringLiteral("perspectives/icon_home.png"))) && ok;
  return ok ? 0 : 1;
}
