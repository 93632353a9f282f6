#pragma once
// The remote DICOM stations that Fetchwell talks to. A station is a value; the list
// keeps insertion order and never holds two names that are equal without regard to
// letter case.

#include <QString>

#include <list>

namespace fetchwell {

class CDicomNode {
public:
    CDicomNode() = default;
    CDicomNode(const QString& stationName, const QString& ipAddress, const QString& aeTitle, const QString& port)
        : StationName(stationName), IPAddress(ipAddress), AETitle(aeTitle), Port(port)
    {
    }
    virtual ~CDicomNode() = default;
    CDicomNode(const CDicomNode&) = default;
    CDicomNode& operator=(const CDicomNode&) = default;

    // All four texts equal, letter case counting; the two integers are not compared.
    bool IsEqual(const CDicomNode& other) const;

    QString StationName;
    QString IPAddress;  // dotted IPv4 text
    QString AETitle;    // called AE title
    QString Port;       // decimal text, turned into a number only to connect
    int First = 1;      // copied with the record, never stored
    int Second = 0;
};

using CDicomNodeList = std::list<CDicomNode>;

// The first station whose name equals `name` without regard to letter case.
CDicomNodeList::iterator FindNode(CDicomNodeList& list, const QString& name);
CDicomNodeList::const_iterator FindNode(const CDicomNodeList& list, const QString& name);
// Copies the station of that name into `node`; false (node untouched) when none.
bool GetNodeByStation(const CDicomNodeList& list, const QString& name, CDicomNode& node);
// Appends a copy; false when a station of that name (any case) exists.
bool AddNode(CDicomNodeList& list, const CDicomNode& node);
// Overwrites the station of that name (any case) with `node`; false when none.
bool UpdateNode(CDicomNodeList& list, const CDicomNode& node);
// Removes the station of that name; false when none.
bool DeleteNode(CDicomNodeList& list, const QString& name);

// The stored text: "|" and then "name,address,AE,port|" per station; empty for no
// station.
QString FormatNodeList(const CDicomNodeList& list);
// Appends the stations of a stored text through the rule of AddNode. Records that do
// not have exactly four fields are skipped. Returns the number of records the text
// announces (its "|" count less one; 0 for an empty text).
int ParseNodeList(const QString& text, CDicomNodeList& list);

// "SCPList" under the family key, read and written in full.
int LoadNodeList(CDicomNodeList& list);
bool SaveNodeList(const CDicomNodeList& list);

// The family key of the maker's workstation software.
QString FamilyKeyPath();

}  // namespace fetchwell
