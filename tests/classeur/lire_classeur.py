#!/usr/bin/python3
"""Reads a workbook with openpyxl, a reader independent of the one that
wrote it, and prints it as JSON: each sheet in order with its cells (value
and type: n for a number, s for a text) and its columns' widths."""
import json
import sys

import openpyxl

classeur = openpyxl.load_workbook(sys.argv[1], read_only=False)
feuilles = []
for feuille in classeur.worksheets:
    lignes = []
    for ligne in feuille.iter_rows():
        lignes.append([None if c.value is None else {"v": c.value, "t": c.data_type} for c in ligne])
    largeurs = {lettre: d.width for lettre, d in feuille.column_dimensions.items() if d.width}
    feuilles.append({"nom": feuille.title, "lignes": lignes, "largeurs": largeurs,
                     "figee": feuille.freeze_panes})
json.dump(feuilles, sys.stdout, ensure_ascii=False)
