#pragma once

#include <QtGlobal>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace host {

// The ids one table has read so far, for the reader's duplicate check. Ids are unique per table,
// so each records array gets one of these. Dense ids live in a bitset that grows with the number
// of ids (never past kWordsPerId words per id held, so a sub-table holding only record 2000001
// costs no megabyte of bits); the rest in a hash set.
class RecordIdSet {
public:
    void clear()
    {
        m_words.clear();
        m_sparse.clear();
        m_count = 0;
    }

    bool contains(int id) const
    {
        const size_t word = size_t(id) / 64;
        if (word < m_words.size() && (m_words[word] >> (id % 64) & 1u))
            return true;
        return !m_sparse.empty() && m_sparse.count(id) != 0;
    }

    // Adds the id; true when it was there already.
    bool insert(int id)
    {
        if (contains(id))
            return true;
        ++m_count;
        const size_t word = size_t(id) / 64;
        if (word >= m_words.size() && word < std::max(kMinWords, m_count * kWordsPerId))
            grow(word + 1);
        if (word < m_words.size())
            m_words[word] |= quint64(1) << (id % 64);
        else
            m_sparse.insert(id);
        return false;
    }

private:
    static constexpr size_t kMinWords = 16;
    static constexpr size_t kWordsPerId = 2;

    void grow(size_t words)
    {
        m_words.resize(std::max(words, m_words.size() * 2), 0);
        // Ids kept aside before the bitset reached them move in, so each id lives in one place.
        for (auto it = m_sparse.begin(); it != m_sparse.end();) {
            const size_t word = size_t(*it) / 64;
            if (word < m_words.size()) {
                m_words[word] |= quint64(1) << (*it % 64);
                it = m_sparse.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<quint64> m_words;
    std::unordered_set<int> m_sparse;
    size_t m_count = 0;
};

} // namespace host
