/*
 * Stores the lists one after another through Store; a failed list keeps its -1 and the later ones
 * are still tried.
 */
#include "server/store/TScoreStore.h"

bool TScoreStore::StoreLists(const std::vector<std::vector<TStoredEntry>>& lists,
                             std::vector<int>& stored) {
    stored.assign(lists.size(), -1);
    bool all = true;
    for (size_t i = 0; i < lists.size(); ++i) {
        int count = 0;
        if (Store(lists[i], count)) {
            stored[i] = count;
        } else {
            all = false;
        }
    }
    return all;
}
