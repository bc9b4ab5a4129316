# Fails when a library's object files reference a symbol of the toolkit: the
# lesson's model and the port must build and run without Qt (they are also
# cross-built for Windows alone).
# Usage: cmake -DNM=... -DBIBLIOTHEQUES="a.a;b.a" -P verifier_sans_qt.cmake
set(fautes "")
foreach(bibliotheque IN LISTS BIBLIOTHEQUES)
    execute_process(COMMAND "${NM}" -C "${bibliotheque}" OUTPUT_VARIABLE symboles RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        list(APPEND fautes "${bibliotheque}: nm a échoué")
        continue()
    endif()
    # Qt's classes (QString, QObject…), its functions (qt_…, qMalloc…) and namespace.
    string(REGEX MATCHALL "[^\n]*([^A-Za-z0-9_]Q[A-Z][A-Za-z0-9]*::|[^A-Za-z0-9_]qt_[a-z]|[^A-Za-z0-9_]Qt::|QArrayData)[^\n]*" trouves "${symboles}")
    foreach(ligne IN LISTS trouves)
        list(APPEND fautes "${bibliotheque}: ${ligne}")
    endforeach()
endforeach()
if(fautes)
    string(REPLACE ";" "\n" texte "${fautes}")
    message(FATAL_ERROR "Symboles de Qt dans une couche qui doit s'en passer :\n${texte}")
endif()
list(LENGTH BIBLIOTHEQUES nombre)
message(STATUS "${nombre} bibliothèques, aucun symbole de Qt")
