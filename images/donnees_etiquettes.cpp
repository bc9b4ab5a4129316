// Written by outil_etiquettes_gardees (fenetres/outil_etiquettes_gardees.cpp): do not edit.
// clang-format off
#include "images/donnees_images.h"

#include <iterator>

namespace moteur::donnees {

const PixelsEtiquette pixelsEtiquettes[] = {
    // Label2
    {u"Modélisation d'un moteur pas à pas|liberation sans,-1,24,5,700,0,0,0,0,0,0,0,100,0,0,1|#ffc04000|#ffffffff|537x33|24|16,1,0,0,-1|0,1,0|windows",
     66, 4, 405, 23,
     "AABtKXja7VwHeFVFFl5dXdeya8Gyuq7Y2+oWy7K2VQQNIsQgShcUBUGaBUUQBAUjKoogiChBmqggig1FUdKTl0p67wnpvff9"
     "X+a+/03uve/mvSSQ4Hfnux9fmMy9U845//nPmZm0t/dxCXv8n953/Q5P5rbljtoU++/1Hnwc2gS4D2iuKmV96KN/F+9mffK6"
     "qGmqKBY1eCrjgo7yXLTj6Q+lubqca1IR7dduFrM4LqnrnhaqEvXskLaW5n4+2sPffUTdxpP//SZtm4Ift8ht8MrRhK+atGi/"
     "+05DA8vEy+tyko3hwoQvJ+HLb/ifRE11SqRps2axl7bW1PXPCN1IWTP72IKvmIUjtG1ilzzYV/AFOAoedzF+Gzn7tqbKki7h"
     "orWxPmf3avE0luYfuXVLXv0U+o17ZWwnnP9pu+i6KjG0n8NX4OgLRE1dXupv3iJ1hWUWg5L31Tqfu3/f68Z+pOHL994/ttTX"
     "yA1amxoE+ekT+AJy+t5zUvzy8RhG/2E7ba0tgaPOO1YsQhe+LJOuFDVN5YW/dTZxLAmr/5SSoO/8R54Jll6bldD/4Svo4QvF"
     "D8W+e+QGpcH7lAYP/bVPgsd+GKyVhf0s+j124St8+o2iprWh7rdthseWsMzSPfgCzxF0McFzcifi/c4MVOJXMYvcdeGrpbYy"
     "a8drETMHAat9hp4Y4HFu1Px78/dthtdT9dVQmJ3w+hS4QhAqy6QrMre+0tbcFPbEv3Thq7mqLOPjpWHT/g3uB06I9mkb5st5"
     "+3ZXcl9tLc2Hv90Y9eyQAI9zfIacgH/Dn7wpa4cn2qsGibdA9oLGXOQz9A/oN2Ty1XK/iAplIsoHEGEEp22tBfu3Rr8wDIuD"
     "JcJChc/4T+bWV8VbLPn7vMTrkXPvwH8ronyjnhvqP+IMv2GnRs65HWbojEABUFh/8RZ6KTyws7mmQgtfh56+yyrWISdwfdim"
     "1PKDsX+pP5ymNB58HF6sL8hM8Hwk8MG/QKwhU67N/fK9LgcZNOZv4gvlEb9ABIlvPAaJ+A3/86FnBlclWDoG1Jaz623LxMvx"
     "zeCxA7O2r8Aaqj6CYaSsnRsy5RqhIRBZ/Kvj8EE2MBaWIGZQZiyFUF0E1AmvTarNjJN7iZx9m3grbeMCuT7lvXlMcevN61dM"
     "BNrr63Zy7p61DtfBxhmKDu4CDYatYRbWKY+7OH3TS62N9S4pJ0ttZnzS20/it75up2AAlgmXAbrLQn9yRn9qMmKT3noC5obv"
     "o5fg8ZckrZpWfzi9a5n2xVwIXxBcxFP/xQ/+I8+SkUeMKmLWLXFLH9LCV3XqIbIy1YNX5GwVlA3Gq2oT+9IDpAEyfNXlJFET"
     "5AeDkVfSSfgCSApr1T7B4y+Vkz+AOLHFqWl2iQiyugFfwGHAke5bMPnq5HC2LPr1M1Ef+th1ZaH7IVa5MTxIWfgBYxUq9t8r"
     "fJD8ACe18BWzcESHrM/sBnw1lhWwcU1alFYBMrcsMx4ntFG0LPzlU9i4/C5ADKqS+v5zqm/CRcpfKPx5h2p9+MBwBNYZCwu0"
     "U1cr8FnETd2DL4bkBfu3BY4+v8uwAvgs2mTvXAlDVo0EYC7v/XWpnErQF/ito5XJ2PxyFwFjwDe67/rff3pNeozxu30yF8JX"
     "3LIxYDv0HQo6JYcrjT9eGrvYQwVfMEyqLvrN+3oDzAdShk9XNgJevJ8jiV4wXEmvuZ2c/emb6CJn1zuIrNmYUgZ4EgfAWDCG"
     "2uzElLVzbKh4K1yzS/CFgYkaWA3spTI2sDTkx7iXRysLO+9O5d3KEq4VAB+GCUOmIJJXP2WlmnXVQACgLlUX/8UjAF8Xvjhx"
     "0CEQTkgEEyeSA5BJBoq8dyuwNvp8+Czw0vSPFoJKcUZgUwb601Jfw8/i9YIftwDuYGXgFToHJ9paoU70Uy7Bl7zIcFKg0/Cb"
     "IGDsCD5XRSwdRf3hM27GmNM+eD5y7v9kp+Y9+PiYRSOTV8/EoolKNGP+ExIkSgOCwDCB/FBgfiH7s7e6FJYIK8SONvQBbhF6"
     "gpELa6URuQRfnJdwWKBzYdNuyP3iXYcwPuUagjY0LXfPGswFlNueZ/52o/PKKcTKTRm4AHDRytgAfAR+SjHtyINdJgk7YrFR"
     "1ckRFTH+CFJs+HN3Fy6pL+Zih6+XR1clhCgbpu/NEx8goOFXVAPCF4yRA24syZM34DjmqqQwa9hYnEuwBXbptqR1FPl8QcxH"
     "ZMrGsBQFl2IDXIKvxJWPihrEI3ZhNTeBu6asmQ1nIZx1RZQP8Nb6LBzR2lArmgFqFJwZcxHfxZrrplO048E3OR4Al51e5qYI"
     "S5FHRfgS+k++Hb9ioi1YOx7DdqQ/hQc+sS97QgjrE998vMtzX92Gr4AHzkbwqN0GkoM4A/gCCkF7he3INCxp1XRFQ6RDO2Sq"
     "cOUKeM4cJPt0zhSjItbpCquxNJ9+s/yQN+vTP3xRRfa6B1+ChDifvIU5QyUoi9Cp19M7UJGcUU7IgiYpdwR4T/CcDG9I29GW"
     "hsKs5HdniQc/q1Lf0D3Vpl5/mIsMX2A1gk3Bdyuq26FRqMSvtPBFxQY+qGCcCInIxdrjwc8p1obCbAlDGkHGVNZBJRQmzCfD"
     "a7FCBb0WuwRfKWvncmXA6hH7OJ8bLPbdQ6F0A76o5FxSFrALlV+T4YsE2Jp8Dj/AemKF3vGAmYyIVdmwIwdfcjwCGZGAAXac"
     "UXVQU1bSG1qPc+QkkVKyEtxecH66QlUvDBasM43yNRAW/SZADCSNOlYW+pOie3Nu7wl8hTxyFWMEZ9YBoY1cn/3pGzatO9HA"
     "YWmVs7mqlIuTtGpaVYKlh0dPazPj7LpnmAHrk7l0gi/bCRmR02goylHo3LuzrGcYVPDV1kb/JbMaFVMCw5GnAMqhnvXUf6is"
     "w1Geyh5cLBnlEnxVp0T6up0if8Ey4TKAJFZMtb9Ql5OMems22HaqU049dQO+AE1KHL1opGricB8MFbXw1VJbJVM1e67JcQoi"
     "esF9CiY876baBDly8FUS8E2n/K0tmWCcwOdCpX3wgn3n4vtNPL0j2z5lAcwROxpaPkZvqA1VdIWVuWWZsY4xK9g9+LLm31zZ"
     "OhdeXspBfS25+yyXlDN++YROucRhp0IJIbv6/IwuxwPPjjANJkn6IT/kVP1nLir4ovfJ+XxV3t73xc9iz0sFX7JbpKqwMOYV"
     "52Dho1VaYQe6jv0C2ToYbjt6mK1yfucRYbJM7O2pwnEXV8YGKhtVCSE84QZktky6ApYrDs12G744FwHjcsnavkIRyn2nqeBL"
     "BfL0I8bwxfQR4V0hRU0NRw6+VFcb4Bdcgi85SUhGFDjqPLlxgPsAGb5Kgr7TkjQWu0v9fJWBsNI2zDfWMfh9kVLoHnyBSboE"
     "X6r8mMy3xbEr55UTGA4SwtSEDAsIyQ3IWENxrrwLEzz+EnTBTRbn4etozkUFX2B3/iPOEKxeJLfxX0H5DNiXyJR2AqWZgxSz"
     "XTHRyr52rnTEvkKmXKtmX7bMhoqFOmMFRpeG2tqAVHAN0S8M87//dHv2xuMcEdTT/DEkntgvOrirJ/AF3dbuYigWtHEBD9T1"
     "CnxhXopBzb9Xrm8qL3IJvkSMxqLdQetb+JJjYdXtBkR/2sPV+uzLFqhCvY11jPCVuu5puR7+yAC+nDyIaG+/w9MxY8l2STkp"
     "9MKfdyS99UToY9fJe3yIgxwNBoDAzGFNRqxyjiIt2lX4OppzUcEXCRtInf/Is4g/OvAFv2w7ssU2zIqTE4rlKjywUzeCBm4w"
     "W0Lr4DICk3sTvjpn57CqZMilwfs6xcK7V9v1fNvynsAXL8AGPXyhI7RB0Ncr8MV1k3cZOhj1fmeubNPH5X21zh5NlBymwvQT"
     "+JJzX6ojiJXxwdLmhcVAWLJC4oMGQ0Ukrry+9CHdsx+9Al8qC8LrTARZ+ZIryqkTEpYcJtgabF6TSGDF7HlyKaHhJHwdzblo"
     "4YswqBxC897tCL54oAgxKUxMOtTxIRm4oPeIVXWTvRi/dueRSTzVhWJ0h5VBbF4R4+88fLU21MEdJK58NGaRu+roI88kFPt9"
     "JdMP7o3Cm5PT4uHr3HOXVdfBzqM9UVPs+6WcESVucz17CF/5P3ysm/mn4Izhi8gjb+fJu5b9BL7kjGL49BvlaIhbtMFjBzKr"
     "qSss686jbf3lYAeaELdsTMraOeyLK4B4B7ajDHX/Vq5Ar8AX3D04Bp0rA3YQFRU3NlbO8siDMJCYhSNgxZ2APTawS0pA2SW+"
     "MZUBC0Mha+iXGd/f5qKFr5a6ajpi6xXIumpH8NVcXc6jtpaJl+ftXQ/kSfvgeb4OvsdOmZAH9mZ4LS4J+Cb9o0VQIR7sYcYP"
     "ikdHEDj6gsIDn2Ai6ZteEj4XQ2Lizkn2RZaIOYJoVSWFAVUQPggFxmjFIZ+QR65iYh9LhCdy7h2wHZpP/r7NYuOPoQfmgsC5"
     "6NfPxG6mrvaKA6JCrJgjDARSY0QGPswt/h7CV3NNBYPiAI9z877eUOTzRfyr4+Qrq9yP05YEz8n201wzB0FGUfPv8XU7RXst"
     "os/hC53Sg0c9N7Rg/zYEF5gpR4X/auNElbDIyqAGkEhFlI98pgjNbFchNtvTQWMHpm2YD+v2Hnx8xKxbexG+wEzCpt0A84F+"
     "xi17mD1yyk4qJ7RLUQD3AXl730ezqoQQfJYZ5tT1zzgaDA0cAXWp5QcwB/BVLE7w+Eu546/6ky99PhctfMknLeWMjRa+jE/d"
     "xy55UL4pALvT7jKAFB2ad6eNlS2RbwoQGDvdKL/nJLJB5+ELXet+TZxmyd/npWV98gFsklXuGshBipyEcfXUPVBa3g/qIXy1"
     "a/60kU0ZvBhtGRzHgmb6Df+z6l0EktRAnqXvc/gSh9y0GV0hUBV0OBJWS32NfFZWflLXPytnj8kf+GBN4Kx5brbn8AWnz2na"
     "LWixB3dgnVdO5iu0DzyRwXFi2DKdAp/cPWvlAy0q0fT5XHThi5UyUunCV7u487h9RfiMm+H6Oy6OnR+7ZJRqP52ghI8A233d"
     "Tg6der11b6itldYh64w4mgvGhWagZ9a7V2MHwuupLr87n/uCwwV5CH/yJqw/BglSETL56qRV08WZSfnSDYgHrBjrD+gW+RM4"
     "AuAPWB9cM0Rjc8pelklXiAuMkbNvEyjkSHvBJxFugMwEPHC29cal+wBIB8ig+jMaPYcvcc8iYtYtmCDEgV6EIAI8ztE956Aq"
     "NWnR4Ip4UdyXFJ4CFJpq2X/gq13ceVwzG66ct+EQ6KkEaiAskaQFR42cczt0suMm7Lkxi0Zq7wZCFUHVxKVOy6Qrs3Z4IgIC"
     "wePFgZ7DF2gh1Cx++QRoiPXq6OSrs3euVO0SOq+cpcHfg4uCNYlbLZA+wm3gre6fbekE9XFB1nvB7gPQCz4rLk+11FYBfKAS"
     "oPHgJMfKXMxiFrMc0dI//76lORezmMUsJnyZxSxmMeHLnItZzGIW0+TNuZjFLGYxTb7P5/J/Dz8Wxg=="},
    // Label5
    {u"800x600|liberation serif,-1,10,5,400,1,0,0,0,0,0,0,100,0,0,1|#ff808080|#ffffffff|105x17|21|16,1,0,0,-1|0,1,0|windows",
     0, 2, 35, 7,
     "AAAC33jaZZJbywFRFIb//7WEwoXhkmnImU+mGUQYzCQppxwuFEIkmu3J3Ez72xer9ey1Z73rMEKI6XRarVbr9bqu60KIw+HQ"
     "aDTK5bJt2//Rf1zXNU2z1Wpls9nb7fZ4PGq1GjeVSoWohJxgMOj+TiAQwCaTSez7/Y5EIhJKQhRwPB5xns8nFrnT6YQTjUZf"
     "r5eEnhB2u92m0+nValUqlcDP54OuhHwYCoXwkdhsNuFwuN1u5/P5/X7PZSwW8wog8/l89uP1eqXaTCZTLBYpmPaZ3mg0IkpO"
     "RVEkxPn7neFwuF6vC4UCN+QkFbqapnmZKYmoH1FhO7PZDOz1ep1OJ5fL8QZkI6hIiMNj0orfZlmBNzdam0wmzWYTvN/viURC"
     "Qpx4PE5fOOy03++ju1wuQcZ4uVwkZESDwSCVStHFbrdjFIQWiwWtzedz5gl2u11UJMSxLIsh0wuWjbNcWjYMYzweE/UjC/Vq"
     "cxxHVVUeM3DKQ4UfjB2hSx6vEQk5X+aMakw="},
    // Label4
    {u"Win XP / 98|comic neue,-1,10,5,400,1,0,0,0,0,0,0,100,0,0,1|#ff000000|#ffffe0c0|89x17|24|17,1,0,0,-1|0,1,0|windows",
     18, 4, 54, 9,
     "AAAFsnjavVNrTxJQGPYvtLa+t7XazA/pWmVW02nGzHuaKWp5QVPnBZwgXvKCYkLeUpRUFEILLwjpFBUTampQZpri0rytci2z"
     "Nq1Wq9QeO40YkPWp7ezsOe95z3ue571sLWm3/vv6Mqv+q8/3+UECHiiqFTc4BAu5qTgSXMSK0SlrqgvoOwR50lMPN4I3FgZL"
     "sxPwpDAt2u/MySBPl2J27LvxTstXs5qm6AtnTS0zGmlcqE+Yv3uvhIfjukHFigsJ9HDOSgzbXNTca61AZNhf6dptbGw6frKd"
     "UotTIgM+Pev7YFDB5/NMPxStWnz3be6ut5uTQS0GyKNHSErZAIds9xH5fVJ+enyI2ZP1qR5/yqllfbvRAhW0YE98gbdH7W2/"
     "zg3w2JeH2qtwdTGA8mZUMa4SkTjZSeH0qEBxCXtjQQM5L0ZauWm0p70NitqC67lJCBJL9VY3l5j9ONZdF+zjCsktghwc5+/f"
     "Sgj3JVdgKOIxTZ0ROZUWRH43rlZBrlyYT6pgd2AvdnY8VVqWicVJjYR9aUgGqshzUsS5wdtllXnJ/dJr2HEFRZAM/nt273o/"
     "0TXRK6rITTRjCO1Oh+34GXHkqJLw8hmR4FBTyECNPk6rTJ2bK7JgN4sAI5K/NNyCHU+goio/merr5mC3f7KvEQ742sXRHsKf"
     "a5sfdgqh0cv1+NpUz+tHHSgHHBwdDiJRAJ0irqzyimlwEIgJ8WoqzwRJ9AMsKFByRMDN0oxZbZMZExQLziilpUakERrRYy91"
     "bShiIz99c1E7LBcUMWmkl3CVk3IJeHpAAqysKwRGf5ZlJ7wdu+PhcuzX7DBphCpZa5PdSP6wfLtk9cXMas72TPm4n1gZU1pO"
     "B3oY47NqbXBIKPSYVlYOjAZDq6D5EbC78SpxCPU7vayXAyBvmEEiE3nQK2sgvIHPIm7o0nXD76oxos+PdtUSjJmiOB9BGhHK"
     "Kge0B5rE6tXKY2VUkIdR+0iHACQxgEgmeBIjUmr0N+IdwB+OGkvjPy7LyEZuWD8AxesqDw=="},
    // Label1_3
    {u"D3|liberation sans,-1,11,5,700,0,0,0,0,0,0,0,100,0,0,1|#ff000000|#ffffffff|33x17|24|16,1,0,0,-1|0,1,0|windows",
     9, 2, 14, 8,
     "AAABUHjaZVCxrkRQFHxaColVEeFD8AUSohOVQrGh206n0Srp9RpaDZVEoqQRBfsDlIp9Ezev2TfFzTlz5s6de67r+rlBUZQk"
     "SY7jLMvyuZFlGRiGYXRdn+f5upWWZTVNk+c5RhzH7fs+jiP4MAzLsuR53jRNogyCgPgMw4A2iiLw53nifL/fuO77/pcSgKdh"
     "GKR+vV6Yapp2HMd/JcuyCEPqbduqqhIEwXXdL2Xf92iTJEHOOI5hBdLzPDxElLZtd11XFIUsy6IoQtC2Lfjn81nXNXKqqnr9"
     "bQl4PB7447quxD9NU0VRaJrGlqZp+gXV67Bo"},
    // Label1_2
    {u"D2|liberation sans,-1,11,5,700,0,0,0,0,0,0,0,100,0,0,1|#ff000000|#ffffffff|33x17|24|16,1,0,0,-1|0,1,0|windows",
     9, 2, 14, 8,
     "AAABUHjaZZAxq0ZgGIY/A4tBURbJ4Bf4BZJVkYnJZPIPjAarTUwG2W0mnYFF+QeSFBuL9S3nPHk7p9P3XdP9vM/V3dOLEHo9"
     "EAQhiqLruvM8fz9UVSXLMk3Tuq6v64oe07Kstm2zLAOZZdlt2/Z9J0nS87y6rnmedxwHm0EQ4J5xHGEMw/A4jqZpzvOER0VR"
     "NE17MwHoNAzjb8zzHIQ0TT9NhmHgGJyTJIH7fd+/7/vNHIYBxjiOIUMP5CiK8Aqbtm13XVeWpSRJgiBc1zVNE0VRqqp+PfR9"
     "j35/CeA4zjTNZVmgoSiK1z9g9QOFPa/e"},
    // Label1_1
    {u"D1|liberation sans,-1,11,5,700,0,0,0,0,0,0,0,100,0,0,1|#ff000000|#ffffffff|33x17|24|16,1,0,0,-1|0,1,0|windows",
     9, 2, 15, 8,
     "AAABaHjajZAxCoQwFET1BIFYinibVEIknWfwBjmAF0iT3tLOXhCshIAHCGKjtZA2iDsoWywL7k41f+bx+Yn3PrgUhmGSJEVR"
     "zPN8Xtq2jTGGqmmaO/EXnOd513Vaa/CU0nVdUUVRlGXZN1yW5T0aYzBKKeH7vp+m6QGGsBkLb/8TJoTgqn/gcRwxVlX1AAsh"
     "hmGo6zpN0ziOnXPHcVhr27ZFq5SCR+LfXwfh+ZzzZVmwZN/34FNIXkqc0sQ="},
    // Label1_0
    {u"D0|liberation sans,-1,11,5,700,0,0,0,0,0,0,0,100,0,0,1|#ff000000|#ffffffff|33x17|24|16,1,0,0,-1|0,1,0|windows",
     9, 2, 14, 8,
     "AAABUHjaZZA9jkZQGIVH7ychkSCiFLXCJvxFIdHr7ICaNegtQYhGIlFJSGxANFag0IjMnLiZKb451X3PfXLee+5931+vKIpS"
     "VTWKom3bvl91XafrOsMwruue53m/pO/7fd+XZQmY5/njOOCLouh5XtM0LMtmWUbIJElIzjzPGNM0XZYFh7ZtYTqOY5rmBwkh"
     "07ZtRMEHDyeOY0mS/pMcx+ExhMQKQsqy/EFO04SxKIp1Xf+2Y4VlWYQMgmAcx6qqNE1TFAVNn+dBOzSq65qm6TzP799fggRB"
     "wNW+7yR/GAbDMFA8DMPrun4AFDyqLA=="},
};
const std::size_t nombrePixelsEtiquettes = std::size(pixelsEtiquettes);

} // namespace moteur::donnees
