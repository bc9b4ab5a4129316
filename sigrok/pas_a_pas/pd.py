# The steps of the bench's motor, read from D0-D3 as the program's own
# decoder reads them (modele/decodeur_pas.h): the same rules and the same
# words, so that a logic analyser on the real bench names the steps as the
# program's diagram does.

import math

import sigrokdecode as srd

# Kinds of event: the annotation classes, in this order.
PAS, MISE_SOUS_TENSION, PHASE_SAUTEE, SENS_INVERSE, AUCUN_COURANT, MOTIF_INCONNU = range(6)
LIBELLES = ('pas', 'mise sous tension', 'phase sautée', 'sens inversé', 'aucun courant', 'motif inconnu')
HORAIRE, ANTI_HORAIRE = 1, -1
SENS = {HORAIRE: 'horaire', ANTI_HORAIRE: 'anti-horaire'}
UNE_PHASE, DEUX_PHASES, DEMI_PAS = 'une phase', 'deux phases', 'demi-pas'


def direction(octet):
    '''The coils' field in eighths of a turn clockwise from north, or -1
    without current.'''
    # D1 feeds BOBINE 1, reversed by RELAIS 1 (D0); D2 feeds BOBINE 2,
    # reversed by RELAIS 2 (D3). BOBINE 1's field points north, BOBINE 2's east.
    courant1 = (-1 if octet & 1 else 1) if octet & 2 else 0
    courant2 = (-1 if octet & 8 else 1) if octet & 4 else 0
    if courant1 == 0 and courant2 == 0:
        return -1
    return round(math.degrees(math.atan2(courant2, courant1)) / 45.0) % 8


class Evenement:
    def __init__(self, genre, numero=0, sens=0, mode=''):
        self.genre = genre
        self.numero = numero
        self.sens = sens
        self.mode = mode


class Suivi:
    '''What each change of the lines does to the field.'''

    def __init__(self, octet):
        self.direction = direction(octet)
        self.sens = 0
        self.numero = 0

    def ecriture(self, octet):
        '''The event of a new byte on the lines; None when the currents stay.'''
        d = direction(octet)
        if d == self.direction:
            return None
        if d < 0:
            e = Evenement(AUCUN_COURANT)
            self.numero = 0
            self.sens = 0
        elif self.direction < 0:
            e = Evenement(MISE_SOUS_TENSION)
        else:
            huitiemes = (d - self.direction) % 8
            if huitiemes == 4:
                e = Evenement(PHASE_SAUTEE)
            elif huitiemes in (3, 5):
                e = Evenement(MOTIF_INCONNU)
            else:
                sens = HORAIRE if huitiemes < 4 else ANTI_HORAIRE
                # A quarter turn keeps the number of coils fed: one or both.
                mode = DEMI_PAS if huitiemes % 2 else DEUX_PHASES if d % 2 else UNE_PHASE
                if self.sens and sens != self.sens:
                    e = Evenement(SENS_INVERSE, 0, sens, mode)
                else:
                    self.numero += 1
                    e = Evenement(PAS, self.numero, sens, mode)
                self.sens = sens
        self.direction = d
        return e


def decimal(valeur, decimales):
    # The French decimal comma, as the program writes its numbers.
    return ('%.*f' % (decimales, valeur)).replace('.', ',')


class Decoder(srd.Decoder):
    api_version = 3
    id = 'pas_a_pas'
    name = 'Pas à pas'
    longname = 'Moteur pas à pas (D0-D3)'
    desc = 'Pas d\'un moteur à deux bobines commandé par les lignes D0 à D3.'
    license = 'gplv3+'
    inputs = ['logic']
    outputs = []
    tags = ['Embedded/industrial']
    channels = (
        {'id': 'd0', 'name': 'D0', 'desc': 'Relais 1 : inverse la bobine 1'},
        {'id': 'd1', 'name': 'D1', 'desc': 'Alimentation de la bobine 1'},
        {'id': 'd2', 'name': 'D2', 'desc': 'Alimentation de la bobine 2'},
        {'id': 'd3', 'name': 'D3', 'desc': 'Relais 2 : inverse la bobine 2'},
    )
    annotations = (
        ('pas', 'Pas'),
        ('mise-sous-tension', 'Mise sous tension'),
        ('phase-sautee', 'Phase sautée'),
        ('sens-inverse', 'Sens inversé'),
        ('aucun-courant', 'Aucun courant'),
        ('motif-inconnu', 'Motif inconnu'),
    )
    annotation_rows = (
        ('pas', 'Pas', (PAS,)),
        ('avertissements', 'Avertissements',
         (MISE_SOUS_TENSION, PHASE_SAUTEE, SENS_INVERSE, AUCUN_COURANT, MOTIF_INCONNU)),
    )

    def __init__(self):
        self.reset()

    def reset(self):
        self.samplerate = None

    def metadata(self, key, value):
        if key == srd.SRD_CONF_SAMPLERATE:
            self.samplerate = value

    def start(self):
        self.out_ann = self.register(srd.OUTPUT_ANN)

    def textes(self, e, debut, connu):
        if e.genre != PAS:
            t = LIBELLES[e.genre]
            if e.genre == SENS_INVERSE:
                return [t + ' (' + SENS[e.sens] + ' ' + e.mode + ')', t]
            return [t]
        court = '%d %s %s' % (e.numero, SENS[e.sens], e.mode)
        if not connu or not self.samplerate or self.samplenum <= debut:
            return [court, str(e.numero)]
        secondes = (self.samplenum - debut) / self.samplerate
        return [court + ' (' + decimal(secondes * 1000.0, 3) + ' ms, ' + decimal(1.0 / secondes, 1) + ' pas/s)',
                court, str(e.numero)]

    def decode(self):
        # The lines at the start are no change: where the field points then.
        pins = self.wait()
        suivi = Suivi(sum(bit << i for i, bit in enumerate(pins[:4])))
        # Each annotation spans the time from the change before it, which
        # for a step is how long the field held before it turned.
        debut = self.samplenum
        connu = False
        while True:
            pins = self.wait([{0: 'e'}, {1: 'e'}, {2: 'e'}, {3: 'e'}])
            e = suivi.ecriture(sum(bit << i for i, bit in enumerate(pins[:4])))
            if e is None:
                continue
            self.put(debut, self.samplenum, self.out_ann, [e.genre, self.textes(e, debut, connu)])
            debut = self.samplenum
            connu = True
