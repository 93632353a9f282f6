# The deflated-claim benchmark: run by hand, prints times, peak memory and ratios. It
# runs itself again for each load, in a process of its own (DeflatedClaimBenchmark.cpp).
add_executable(deflated_claim_bench ${CMAKE_CURRENT_LIST_DIR}/DeflatedClaimBenchmark.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/ClaimingFiles.cpp ${CMAKE_CURRENT_LIST_DIR}/ClaimingFiles.h)
target_link_libraries(deflated_claim_bench PRIVATE lumivol_dicom lumivol_slices samplect_core bench_support)
