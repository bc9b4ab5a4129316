# Installs the logic analyser's decoder alone into a scratch prefix and has
# sigrok-cli find it there as it finds the system's decoders (through the
# data folders, not SIGROKDECODE_DIR) and decode a short wave drive.
# Usage: cmake -DCONSTRUCTION=... -DSIGROK_CLI=... -DTEMPORAIRE=... -P verifier_decodeur_installe.cmake
file(REMOVE_RECURSE "${TEMPORAIRE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${CONSTRUCTION}" --component decodeur_sigrok
                        --prefix "${TEMPORAIRE}/usr"
                RESULT_VARIABLE code OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "L'installation du décodeur a échoué :\n${sortie}${erreurs}")
endif()
file(GLOB installes RELATIVE "${TEMPORAIRE}/usr" "${TEMPORAIRE}/usr/share/libsigrokdecode/decoders/*/*")
if(NOT installes STREQUAL "share/libsigrokdecode/decoders/pas_a_pas/__init__.py;share/libsigrokdecode/decoders/pas_a_pas/pd.py")
    message(FATAL_ERROR "Fichiers installés inattendus : ${installes}")
endif()

# 2, 4, 3 then 0, 10 ms apart.
file(WRITE "${TEMPORAIRE}/onde.vcd" [=[$timescale 1 us $end
$scope module port $end
$var wire 1 a D0 $end
$var wire 1 b D1 $end
$var wire 1 c D2 $end
$var wire 1 d D3 $end
$upscope $end
$enddefinitions $end
#0
$dumpvars
0a
0b
0c
0d
$end
#1000
1b
#11000
0b
1c
#21000
1a
1b
0c
#31000
0a
0b
#32000
]=])
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=SIGROKDECODE_DIR
                        "XDG_DATA_DIRS=${TEMPORAIRE}/usr/share" PYTHONDONTWRITEBYTECODE=1
                        "${SIGROK_CLI}" -I vcd -i "${TEMPORAIRE}/onde.vcd" -P pas_a_pas
                RESULT_VARIABLE code OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs)
file(REMOVE_RECURSE "${TEMPORAIRE}")
set(attendu "pas_a_pas-1: mise sous tension
pas_a_pas-1: 1 horaire une phase (10,000 ms, 100,0 pas/s)
pas_a_pas-1: 2 horaire une phase (10,000 ms, 100,0 pas/s)
pas_a_pas-1: aucun courant
")
if(NOT code EQUAL 0 OR NOT sortie STREQUAL attendu)
    message(FATAL_ERROR "sigrok-cli (statut ${code}) avec le décodeur installé :\n${sortie}${erreurs}")
endif()
message(STATUS "Décodeur installé, trouvé et lu par sigrok-cli")
