// The icon embedded in the program: every size that packaging/icons renders is there and loads.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "app/program_icon.h"

namespace corvane {
namespace {

TEST(ProgramIcon, EverySizeIsEmbeddedAndLoads) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    // The window system picks from these sizes.
    EXPECT_EQ(icon.availableSizes(),
              (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        // Drawn, not blank: the rim at the left edge's middle is opaque, the corners clear.
        EXPECT_GT(qAlpha(image.pixel(size / 16, size / 2)), 128) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
    }
}

}  // namespace
}  // namespace corvane
