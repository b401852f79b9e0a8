/*
 * Checks the way from QMimeData to DragData through fromMime and back through toMime: text, a
 * custom format and local files must arrive unchanged, while formats and files that are absent
 * read as empty.
 */
#include "platform/system/DragData.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

TEST(DragData, CarriesEveryFormatOfQtsData)
{
    QMimeData mime;
    mime.setText(QString::fromUtf8("caf\u00e9 \U0001F600"));
    // The explicit length of 9 keeps the bytes past the embedded zero; without it the data would
    // end after three bytes.
    mime.setData("application/x-velorin-xml", QByteArray("<p>\0x</p>", 9));
    const DragData data = DragData::fromMime(mime);
    EXPECT_TRUE(data.hasText());
    EXPECT_EQ(data.text(), U"caf\u00e9 \U0001F600");
    EXPECT_EQ(data.data("application/x-velorin-xml"), std::string("<p>\0x</p>", 9));
    EXPECT_FALSE(data.hasFormat("text/html"));
    EXPECT_EQ(data.data("text/html"), "");

    // And back: the data Qt gets holds the same.
    const std::unique_ptr<QMimeData> back = data.toMime();
    EXPECT_EQ(back->text(), mime.text());
    EXPECT_EQ(back->data("application/x-velorin-xml"), mime.data("application/x-velorin-xml"));
}

TEST(DragData, FilesAreTheLocalOnesOfTheUrlList)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a b.png"), QUrl("https://example.org/x.png"),
                  QUrl::fromLocalFile("/tmp/\u00e9t\u00e9.rtf")});
    const DragData data = DragData::fromMime(mime);
    EXPECT_FALSE(data.hasText());
    const std::vector<std::filesystem::path> files = data.files();
    // Three URLs go in and two paths come out, in the order given: the https one names no local
    // file.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], std::filesystem::path("/tmp/a b.png"));
    EXPECT_EQ(files[1], std::filesystem::path("/tmp/\u00e9t\u00e9.rtf"));

    DragData made;
    made.setFiles(files);
    EXPECT_EQ(made.files(), files);
    EXPECT_EQ(made.toMime()->urls().size(), 2);
    EXPECT_TRUE(DragData().files().empty());
}
