#include "ItemCreators.h"

#include <algorithm>

namespace fetchwell {

void ItemCreators::ElementRead(const DcmTagKey& tag, std::unique_ptr<DcmElement> value)
{
    // The element the parser's list points at once the element has gone in or been dropped.
    DcmTagKey pointedAt = tag;
    if (m_tags.empty() || m_tags.back() < tag) {
        m_tags.push_back(tag);
    } else {
        const auto place = std::lower_bound(m_tags.begin(), m_tags.end(), tag);
        if (*place == tag) {
            value.reset();  // dropped: the earlier element stays
        } else {
            m_tags.insert(place, tag);
            pointedAt = m_tags.back();
        }
    }
    if (value)
        m_creatorValues[tag] = std::move(value);
    // The cache keeps every element it is handed and answers with the first one of a
    // block: an element handed once need not be kept for another time.
    const auto creator = m_creatorValues.find(pointedAt);
    if (creator != m_creatorValues.end()) {
        m_cache.updateCache(creator->second.get());
        m_creatorValues.erase(creator);
    }
}

}  // namespace fetchwell
