# Prints the link rules of RULES, one line a target: "TARGET: USES...".
# Usage: cmake -DRULES=cmake/link_rules.cmake -P print_rules.cmake
include(${RULES})
get_property(targets GLOBAL PROPERTY LINK_RULE_TARGETS)
foreach(target IN LISTS targets)
  get_property(uses GLOBAL PROPERTY LINK_RULE_${target})
  list(JOIN uses " " text)
  message("${target}: ${text}")
endforeach()
