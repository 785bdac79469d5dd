// numsys_magnified NAME ONE.png TWO.png [LEFT TOP RIGHT BOTTOM]
//
// Whether TWO.png, the client area of the window NAME at scale 2, is ONE.png,
// the same at scale 1, magnified with its text drawn sharp (see
// magnification.h). The logical rectangle LEFT TOP RIGHT BOTTOM, edges
// included, is left out at both scales. Prints the figures; exits 0 when the
// picture holds, 1 when it does not, 2 on a wrong call or an unreadable file.
#include "magnification.h"

#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc != 4 && argc != 8) {
        err << "usage: numsys_magnified NAME ONE.png TWO.png [LEFT TOP RIGHT BOTTOM]\n";
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        const QString path = QString::fromLocal8Bit(argv[2 + i]);
        if (!pictures[i].load(path)) {
            err << "numsys_magnified: cannot read " << path << "\n";
            return 2;
        }
    }
    QRect cover;
    if (argc == 8) {
        int sides[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            sides[i] = QString::fromLocal8Bit(argv[4 + i]).toInt(&ok);
            if (!ok || sides[i] < 0) {
                err << "numsys_magnified: " << argv[4 + i] << " is no pixel position\n";
                return 2;
            }
        }
        cover = QRect(QPoint(sides[0], sides[1]), QPoint(sides[2], sides[3]));
    }

    const Magnification m = Magnification::of(pictures[0], pictures[1], cover);
    const auto size
        = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
    if (!m.compared) {
        err << "the " << name << " window: " << m.fault << "\n";
        return 1;
    }
    out << "ok: the " << name << " window's client area, " << size(m.sizeOne) << " at scale 1 and "
        << size(m.sizeTwo) << " at scale 2: difference at half size " << m.difference
        << " (moved by a pixel " << m.moved << "), steep edges " << m.edges << " and " << m.edgesTwo
        << ", fine detail " << m.detail << "\n";
    out.flush();
    if (!m.holds()) {
        err << "the " << name << " window: " << m.fault << "\n";
        return 1;
    }
    out << "ok: the " << name << " window at scale 2 is its scale-1 layout magnified, sharp\n";
    return 0;
}
