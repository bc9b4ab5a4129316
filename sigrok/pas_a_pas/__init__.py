'''
Les pas d'un moteur pas à pas à deux bobines commandé par les lignes D0 à D3
d'un port parallèle, comme sur le banc didactique : D1 alimente la bobine 1
et D0 en inverse le courant (relais 1), D2 alimente la bobine 2 et D3 en
inverse le courant (relais 2).

Chaque changement des courants est nommé comme dans le programme « Moteur
pas à pas » : un pas (son numéro, son sens « horaire » ou « anti-horaire »,
son mode « une phase », « deux phases » ou « demi-pas », sa durée et sa
cadence), ou ce qui n'est pas un pas : « mise sous tension », « phase
sautée », « sens inversé », « aucun courant », « motif inconnu ». Les pas se
comptent à partir de 1 après chaque coupure du courant.
'''

from .pd import Decoder
