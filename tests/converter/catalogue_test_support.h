/*
 * Turns plain field values into catalogue bytes for tests. CatalogueEntryText writes one entry,
 * with flags that leave out optional lines, and CatalogueText numbers the entries and wraps them
 * in the Product lines.
 */
#pragma once
// Small catalogues for the converter tests, written in the line grammar of
// "format.dat".
#include <QByteArray>
#include <QString>

// The defaults form a complete entry, so a test sets just the fields it is about.
struct CatalogueEntry {
    int category = 1;
    QString name = QStringLiteral("Profile");
    QString description;
    int width = 640;
    int height = 480;
    int videoBitrate = 1000000;
    // 25000 stands for the 25 fps of frameRateList, but nothing ties the numbers to the choice
    // lists: a test that changes one must change the other itself.
    int frameRate = 25000;  // fps × 1000
    int audioBitrate = 128000;
    QString ext = QStringLiteral(".avi");
    // When true, the line is written as an opening and closing pair even if audioEncoders is
    // empty, unlike the video list.
    bool audioEnclist = true;   // an "<AudioEnclist>" line
    bool encoders = true;       // "<AudioEncoder>"/"<VideoEncoder>" lines
    bool normLines = true;      // "<Norm>"/"<Formate>" lines
    // The choice lists.
    QString sizeList = QStringLiteral("640*480,320*240");
    QString frameRateList = QStringLiteral("25 fps");
    QString videoBitrateList = QStringLiteral("1000 kbps");
    QString audioBitrateList = QStringLiteral("128 kbps");
    QString sampleRateList = QStringLiteral("44100 Hz");
    QString channelsList = QStringLiteral("2 Channels Stereo");
    QString audioEncoders = QStringLiteral("mp3,ac3");
    QString videoEncoders;      // empty: an empty "<VideoEnclist/>" line
    int channels = 2;
};

inline QByteArray CatalogueEntryText(const CatalogueEntry& e, int id = 1)
{
    QString t;
    t += QStringLiteral("<P id=\"%1\" ext=\"%2\" tag=\"mpg1\" icon=\"avi\" cat=\"%3\">\r\n").arg(id).arg(e.ext).arg(e.category);
    // Passing both texts in one arg call keeps a "%2" inside a name from being taken for a
    // placeholder.
    t += QStringLiteral("<Name>%1</Name>\r\n<x/>\r\n<Description>%2</Description>\r\n").arg(e.name, e.description);
    t += QStringLiteral("<S>%1</S>\r\n<F>%2</F>\r\n<V>%3</V>\r\n<A>%4</A>\r\n<R>%5</R>\r\n<C>%6</C>\r\n")
             .arg(e.sizeList, e.frameRateList, e.videoBitrateList, e.audioBitrateList, e.sampleRateList,
                  e.channelsList);
    if (e.audioEnclist)
        t += QStringLiteral("<AudioEnclist>%1</AudioEnclist>\r\n").arg(e.audioEncoders);
    if (e.videoEncoders.isEmpty())
        t += QStringLiteral("<VideoEnclist/>\r\n<x/>\r\n");
    else
        t += QStringLiteral("<VideoEnclist>%1</VideoEnclist>\r\n<x/>\r\n").arg(e.videoEncoders);
    // The sample rate is fixed at 44100 and does not follow sampleRateList.
    t += QStringLiteral("<W>%1</W>\r\n<x/>\r\n<H>%2</H>\r\n<VB>%3</VB>\r\n<FR>%4</FR>\r\n<SR>44100</SR>\r\n<AB>%5</AB>\r\n")
             .arg(e.width).arg(e.height).arg(e.videoBitrate).arg(e.frameRate).arg(e.audioBitrate);
    t += QStringLiteral("<Ch>%1</Ch>\r\n").arg(e.channels);
    t += QStringLiteral("<I>1</I>\r\n<RS>2</RS>\r\n<Z>3</Z>\r\n");
    if (e.encoders)
        t += QStringLiteral("<AudioEncoder>mp3</AudioEncoder>\r\n<VideoEncoder/>\r\n");
    if (e.normLines)
        t += QStringLiteral("<Norm>2</Norm>\r\n<Formate>7</Formate>\r\n");
    t += QStringLiteral("</x>\r\n</P>\r\n");
    // Characters outside Latin-1 are lost here, so names and descriptions must keep to that set.
    return t.toLatin1();
}

inline QByteArray CatalogueText(const QList<CatalogueEntry>& entries)
{
    // An empty list still gives the opening and closing Product lines; otherwise ids run from 1 in
    // list order.
    QByteArray all = "<Product>\r\n";
    int id = 1;
    for (const CatalogueEntry& e : entries)
        all += CatalogueEntryText(e, id++);
    return all + "</Product>\r\n";
}
