#include "online/search_link.h"

namespace online {

SearchLink& Link() {
    static SearchLink link;
    return link;
}

startup::Settings LinkSettings() { return Link().settings ? Link().settings() : startup::Settings(); }

}  // namespace online
