#pragma once
// The document that a record loads from or saves into, and its root element. A record
// may look at the root's name to tell which file it reads or writes. The caller owns
// the context; records only borrow it for one call.

#include <QDomDocument>
#include <QDomElement>

namespace common {

struct XmlDocumentContext {
    QDomDocument document;
    QDomElement root;
};

}  // namespace common
