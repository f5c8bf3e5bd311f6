/* overhead-layouts.js — overhead switch panels of every flight-deck family (FS.OVERHEAD_LAYOUTS), written in the
   one-line control grammar "kind|label|extra|options" that FS.Cockpit3D builds and binds. */
(function (root) {
  "use strict";
  const FS = (root.FS = root.FS || {});
  // family → list of panels; each panel {n, x, z, w, h, rows of control specs}
  const T = {};
  T.a320 = [
    {"n": "ADIRS", "x": -0.305, "z": 0.06, "w": 0.19, "h": 0.15, "rows": [["disp|DATA", "rot|SYS|OFF,1,2,3", "disp|"], ["pb|IR 1|FAULT/ALIGN", "pb|IR 3|FAULT/ALIGN", "pb|IR 2|FAULT/ALIGN", "lamp|ON BAT|f=adirs-onbat"], ["rot|IR 1|OFF,NAV,ATT|f=adirs-ir1", "rot|IR 3|OFF,NAV,ATT|f=adirs-ir3", "rot|IR 2|OFF,NAV,ATT|f=adirs-ir2"]]},
    {"n": "FLT CTL", "x": -0.305, "z": -0.06, "w": 0.19, "h": 0.065, "rows": [["pb|ELAC 1|FAULT/OFF", "pb|SEC 1|FAULT/OFF", "pb|FAC 1|FAULT/OFF"]]},
    {"n": "EVAC", "x": -0.305, "z": -0.135, "w": 0.19, "h": 0.065, "rows": [["pb|COMMAND|EVAC/ON", "pb|HORN SHUT OFF|/", "rot|CAPT & PURS|CAPT,CAPT&PURS"]]},
    {"n": "EMER ELEC PWR", "x": -0.305, "z": -0.215, "w": 0.19, "h": 0.075, "rows": [["pbg|MAN ON|FAULT/|red", "pb|GEN 1 LINE|SMOKE/OFF", "pb|EMER GEN TEST|/"]]},
    {"n": "GPWS", "x": -0.305, "z": -0.295, "w": 0.19, "h": 0.065, "rows": [["pb|TERR|FAULT/OFF", "pb|SYS|FAULT/OFF", "pb|G/S MODE|/OFF", "pb|FLAP MODE|/OFF", "pb|LDG FLAP 3|/ON"]]},
    {"n": "RCDR", "x": -0.305, "z": -0.365, "w": 0.19, "h": 0.06, "rows": [["pb|GND CTL|/ON", "pb|CVR ERASE|/", "pb|CVR TEST|/"]]},
    {"n": "OXYGEN", "x": -0.305, "z": -0.435, "w": 0.19, "h": 0.065, "rows": [["pbg|MASK MAN ON|/|red", "pb|PASSENGER|SYS ON/", "pb|CREW SUPPLY|/OFF"]]},
    {"n": "CALLS", "x": -0.305, "z": -0.505, "w": 0.19, "h": 0.06, "rows": [["pb|MECH|/", "pb|FWD|/", "pb|AFT|/", "pbg|EMER|CALL/ON"]]},
    {"n": "WIPER", "x": -0.305, "z": -0.62, "w": 0.19, "h": 0.13, "rows": [["rot|WIPER|OFF,SLOW,FAST", "pb|RAIN RPLNT|/"]]},
    {"n": "FIRE", "x": 0.0, "z": 0.06, "w": 0.42, "h": 0.15, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE"], ["pb|AGENT 1|SQUIB/DISCH", "pb|AGENT 2|SQUIB/DISCH", "pb|TEST|/", "pb|AGENT|SQUIB/DISCH", "pb|TEST|/", "pb|AGENT 1|SQUIB/DISCH", "pb|AGENT 2|SQUIB/DISCH"]]},
    {"n": "HYD", "x": 0.0, "z": -0.06, "w": 0.42, "h": 0.08, "rows": [["pb|ENG 1 PUMP|FAULT/OFF|f=hyd-eng1", "pbg|RAT MAN ON|/|red", "pb|ELEC PUMP|FAULT/OFF|f=hyd-elec", "pb|PTU|FAULT/OFF|f=hyd-ptu", "pb|ELEC PUMP|FAULT/ON", "pb|ENG 2 PUMP|FAULT/OFF|f=hyd-eng2"]]},
    {"n": "FUEL", "x": 0.0, "z": -0.15, "w": 0.42, "h": 0.09, "rows": [["pb|L TK PUMP 1|FAULT/OFF|f=fuel-l1", "pb|L TK PUMP 2|FAULT/OFF|f=fuel-l2", "pb|MODE SEL|FAULT/MAN", "pb|CTR TK 1|FAULT/OFF|f=fuel-c1", "pb|X FEED|OPEN/ON", "pb|CTR TK 2|FAULT/OFF|f=fuel-c2", "pb|R TK PUMP 1|FAULT/OFF|f=fuel-r1", "pb|R TK PUMP 2|FAULT/OFF|f=fuel-r2"]]},
    {"n": "ELEC", "x": 0.0, "z": -0.28, "w": 0.42, "h": 0.16, "rows": [["disp|BAT 1", "pb|BAT 1|FAULT/OFF|f=elec-bat1", "pb|BAT 2|FAULT/OFF|f=elec-bat2", "disp|BAT 2", "pb|AC ESS FEED|FAULT/ALTN", "pb|GALLEY|FAULT/OFF"], ["pbg|IDG 1|FAULT/", "pb|GEN 1|FAULT/OFF", "pb|APU GEN|FAULT/OFF", "pb|EXT PWR|AVAIL/ON|f=elec-ext", "pb|BUS TIE|/OFF", "pb|GEN 2|FAULT/OFF", "pbg|IDG 2|FAULT/"]]},
    {"n": "AIR COND", "x": 0.0, "z": -0.44, "w": 0.42, "h": 0.16, "rows": [["rot|PACK FLOW|LO,NORM,HI", "knob|COCKPIT", "knob|FWD CABIN", "knob|AFT CABIN", "pb|HOT AIR|FAULT/OFF"], ["pb|PACK 1|FAULT/OFF|f=pack1", "pb|ENG 1 BLEED|FAULT/OFF|f=bleed-eng1", "pbg|RAM AIR|/ON", "pb|APU BLEED|FAULT/ON|f=apu-bleed", "rot|X BLEED|SHUT,AUTO,OPEN|f=xbleed", "pb|ENG 2 BLEED|FAULT/OFF|f=bleed-eng2", "pb|PACK 2|FAULT/OFF|f=pack2"]]},
    {"n": "ANTI ICE", "x": -0.105, "z": -0.585, "w": 0.21, "h": 0.09, "rows": [["pb|WING|FAULT/ON|f=ai-wing", "pb|ENG 1|FAULT/ON|f=ai-eng1", "pb|ENG 2|FAULT/ON|f=ai-eng2", "pb|PROBE/WINDOW HEAT|/ON|f=probe-heat"]]},
    {"n": "CABIN PRESS", "x": 0.105, "z": -0.585, "w": 0.21, "h": 0.09, "rows": [["tg|MAN V/S CTL|UP,DN", "pb|MODE SEL|FAULT/MAN", "rot|LDG ELEV|AUTO,-2,0,2,4,6", "pbg|DITCHING|/ON|red"]]},
    {"n": "EXT LT", "x": -0.075, "z": -0.69, "w": 0.27, "h": 0.1, "rows": [["tg|STROBE|ON,AUTO,OFF|f=light-strobe", "tg|BEACON|ON,OFF|f=light-beacon", "tg|WING|ON,OFF|f=light-wing", "tg|NAV & LOGO|1,OFF,2|f=light-nav|f2=light-logo", "tg|RWY TURN OFF|ON,OFF|f=light-rwyTurnoff", "tg|LAND L|ON,OFF,RETR|f=light-landing", "tg|LAND R|ON,OFF,RETR", "tg|NOSE|T.O,TAXI,OFF|f=light-taxi"]]},
    {"n": "APU", "x": 0.09, "z": -0.69, "w": 0.06, "h": 0.1, "rows": [["pb|MASTER SW|FAULT/ON|f=apu"], ["pb|START|AVAIL/ON|f=apu-start"]]},
    {"n": "SIGNS", "x": 0.165, "z": -0.69, "w": 0.09, "h": 0.1, "rows": [["tg|SEAT BELTS|ON,OFF|f=sign-seatbelts", "tg|NO SMOKING|ON,AUTO,OFF"], ["tg|EMER EXIT LT|ON,ARM,OFF", "tg|DOME|BRT,DIM,OFF|f=light-cabin"]]},
    {"n": "FLT CTL", "x": 0.305, "z": 0.04, "w": 0.19, "h": 0.065, "rows": [["pb|ELAC 2|FAULT/OFF", "pb|SEC 2|FAULT/OFF", "pb|SEC 3|FAULT/OFF", "pb|FAC 2|FAULT/OFF"]]},
    {"n": "CARGO SMOKE", "x": 0.305, "z": -0.05, "w": 0.19, "h": 0.08, "rows": [["pbg|FWD DISCH|/|red", "pb|TEST|/", "pbg|AFT DISCH|/|red"]]},
    {"n": "CARGO HEAT", "x": 0.305, "z": -0.14, "w": 0.19, "h": 0.07, "rows": [["knob|AFT", "pb|HOT AIR|FAULT/OFF", "pb|AFT ISOL|FAULT/OFF"]]},
    {"n": "VENTILATION", "x": 0.305, "z": -0.225, "w": 0.19, "h": 0.07, "rows": [["pb|BLOWER|FAULT/OVRD", "pb|EXTRACT|FAULT/OVRD", "pb|CAB FANS|/OFF"]]},
    {"n": "ENG", "x": 0.305, "z": -0.31, "w": 0.19, "h": 0.07, "rows": [["pb|N1 MODE 1|FAULT/ON", "pb|MAN START 1|/ON", "pb|MAN START 2|/ON", "pb|N1 MODE 2|FAULT/ON"]]},
    {"n": "INT LT", "x": 0.305, "z": -0.42, "w": 0.19, "h": 0.11, "rows": [["knob|OVHD INTEG LT", "tg|ICE IND & STBY COMPASS|ON,OFF", "tg|ANN LT|TEST,BRT,DIM"]]},
    {"n": "WIPER", "x": 0.305, "z": -0.62, "w": 0.19, "h": 0.13, "rows": [["pb|RAIN RPLNT|/", "rot|WIPER|OFF,SLOW,FAST"]]},
  ];
  T.a330 = [
    {"n": "ADIRS", "x": 0.0, "z": 0.02, "w": 0.36, "h": 0.08, "rows": [["lamp|ON BAT||f=adirs-onbat", "rot|IR 1|OFF,NAV,ATT|f=adirs-ir1", "rot|IR 3|OFF,NAV,ATT|f=adirs-ir3", "rot|IR 2|OFF,NAV,ATT|f=adirs-ir2"]]},
    {"n": "HYD", "x": -0.3, "z": 0.02, "w": 0.19, "h": 0.08, "rows": [["pb|ENG 1 G PUMP|FAULT/OFF|f=hyd-eng1", "pb|G ELEC PUMP|FAULT/ON|f=hyd-elec", "pb|BLUE PTU|FAULT/OFF|f=hyd-ptu", "pb|ENG 2 G PUMP|FAULT/OFF|f=hyd-eng2"]]},
    {"n": "FUEL", "x": 0.3, "z": -0.005, "w": 0.19, "h": 0.13, "rows": [["pb|L1|FAULT/OFF|f=fuel-l1", "pb|L2|FAULT/OFF|f=fuel-l2", "pb|CTR TK L|FAULT/OFF|f=fuel-c1", "pb|CTR TK R|FAULT/OFF|f=fuel-c2", "pb|R1|FAULT/OFF|f=fuel-r1"], ["pb|R2|FAULT/OFF|f=fuel-r2"]]},
    {"n": "ELEC", "x": 0.0, "z": -0.072, "w": 0.36, "h": 0.08, "rows": [["pb|BAT 1|FAULT/OFF|f=elec-bat1", "pb|BAT 2|FAULT/OFF|f=elec-bat2", "pb|EXT A|AVAIL/ON|f=elec-ext"]]},
    {"n": "AIR COND", "x": -0.3, "z": -0.097, "w": 0.19, "h": 0.13, "rows": [["pb|PACK 1|FAULT/OFF|f=pack1", "pb|ENG 1 BLEED|FAULT/OFF|f=bleed-eng1", "pb|APU BLEED|FAULT/ON|f=apu-bleed", "rot|X BLEED|SHUT,AUTO,OPEN|f=xbleed", "pb|ENG 2 BLEED|FAULT/OFF|f=bleed-eng2"], ["pb|PACK 2|FAULT/OFF|f=pack2"]]},
    {"n": "ANTI ICE", "x": 0.3, "z": -0.122, "w": 0.19, "h": 0.08, "rows": [["pb|WING|FAULT/ON|f=ai-wing", "pb|ENG 1|FAULT/ON|f=ai-eng1", "pb|ENG 2|FAULT/ON|f=ai-eng2", "pb|PROBE/WINDOW HEAT|/ON|f=probe-heat"]]},
    {"n": "EXT LT", "x": 0.0, "z": -0.189, "w": 0.36, "h": 0.13, "rows": [["tg|STROBE|ON,AUTO,OFF|f=light-strobe", "tg|BEACON|ON,OFF|f=light-beacon", "tg|WING|ON,OFF|f=light-wing", "tg|NAV & LOGO|1,OFF,2|f=light-nav|f2=light-logo", "tg|RWY TURN OFF|ON,OFF|f=light-rwyTurnoff"], ["tg|LAND L|ON,OFF,RETR|f=light-landing", "tg|NOSE|T.O,TAXI,OFF|f=light-taxi"]]},
    {"n": "APU", "x": -0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["pb|MASTER SW|FAULT/ON|f=apu", "pb|START|AVAIL/ON|f=apu-start"]]},
    {"n": "SIGNS", "x": 0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["tg|SEAT BELTS|ON,OFF|f=sign-seatbelts", "tg|DOME|BRT,DIM,OFF|f=light-cabin"]]},
    {"n": "INT LT", "x": 0.0, "z": -0.306, "w": 0.36, "h": 0.08, "rows": [["knob|OVHD INTEG LT", "tg|ANN LT|TEST,BRT,DIM"]]},
    {"n": "FIRE", "x": -0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE", "pb|TEST|/"]]},
    {"n": "FLT CTL", "x": 0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["pb|PRIM 1|FAULT/OFF", "pb|SEC 1|FAULT/OFF", "pb|FAC 1|FAULT/OFF"]]},
    {"n": "GPWS", "x": 0.0, "z": -0.398, "w": 0.36, "h": 0.08, "rows": [["pb|TERR|FAULT/OFF", "pb|SYS|FAULT/OFF", "pb|G/S MODE|/OFF"]]},
  ];
  T.a350 = [
    {"n": "ADIRS", "x": 0.0, "z": 0.02, "w": 0.36, "h": 0.08, "rows": [["lamp|ON BAT||f=adirs-onbat", "rot|ADIRU 1|OFF,NAV,ATT|f=adirs-ir1", "rot|ADIRU 3|OFF,NAV,ATT|f=adirs-ir3", "rot|ADIRU 2|OFF,NAV,ATT|f=adirs-ir2"]]},
    {"n": "HYD", "x": -0.3, "z": 0.02, "w": 0.19, "h": 0.08, "rows": [["pb|ENG 1 PUMP A|FAULT/OFF|f=hyd-eng1", "pb|G ELEC PUMP|FAULT/ON|f=hyd-elec", "pb|Y ELEC PUMP|FAULT/ON|f=hyd-ptu", "pb|ENG 2 PUMP A|FAULT/OFF|f=hyd-eng2"]]},
    {"n": "FUEL", "x": 0.3, "z": -0.005, "w": 0.19, "h": 0.13, "rows": [["pb|L MAIN|FAULT/OFF|f=fuel-l1", "pb|L STBY|FAULT/OFF|f=fuel-l2", "pb|CTR TK L|FAULT/OFF|f=fuel-c1", "pb|CTR TK R|FAULT/OFF|f=fuel-c2", "pb|R MAIN|FAULT/OFF|f=fuel-r1"], ["pb|R STBY|FAULT/OFF|f=fuel-r2"]]},
    {"n": "ELEC", "x": 0.0, "z": -0.072, "w": 0.36, "h": 0.08, "rows": [["pb|BAT 1|FAULT/OFF|f=elec-bat1", "pb|BAT 2|FAULT/OFF|f=elec-bat2", "pb|EXT 1|AVAIL/ON|f=elec-ext"]]},
    {"n": "AIR", "x": -0.3, "z": -0.097, "w": 0.19, "h": 0.13, "rows": [["pb|PACK 1|FAULT/OFF|f=pack1", "pb|ENG 1 BLEED|FAULT/OFF|f=bleed-eng1", "pb|APU BLEED|FAULT/ON|f=apu-bleed", "pb|X BLEED|/OPEN|f=xbleed", "pb|ENG 2 BLEED|FAULT/OFF|f=bleed-eng2"], ["pb|PACK 2|FAULT/OFF|f=pack2"]]},
    {"n": "ANTI ICE", "x": 0.3, "z": -0.122, "w": 0.19, "h": 0.08, "rows": [["pb|WING|FAULT/ON|f=ai-wing", "pb|ENG 1|FAULT/ON|f=ai-eng1", "pb|ENG 2|FAULT/ON|f=ai-eng2", "pb|PROBE & WINDOW HEAT|/ON|f=probe-heat"]]},
    {"n": "EXT LT", "x": 0.0, "z": -0.189, "w": 0.36, "h": 0.13, "rows": [["tg|STROBE|ON,AUTO,OFF|f=light-strobe", "tg|BEACON|ON,OFF|f=light-beacon", "tg|WING|ON,OFF|f=light-wing", "tg|NAV & LOGO|ON,OFF|f=light-nav|f2=light-logo", "tg|RWY TURN OFF|ON,OFF|f=light-rwyTurnoff"], ["tg|LAND|ON,OFF|f=light-landing", "tg|TAXI|T.O,TAXI,OFF|f=light-taxi"]]},
    {"n": "APU", "x": -0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["pb|MASTER SW|FAULT/ON|f=apu", "pb|START|AVAIL/ON|f=apu-start"]]},
    {"n": "SIGNS", "x": 0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["tg|SEAT BELTS|ON,AUTO,OFF|f=sign-seatbelts", "tg|DOME|BRT,DIM,OFF|f=light-cabin"]]},
    {"n": "INT LT", "x": 0.0, "z": -0.306, "w": 0.36, "h": 0.08, "rows": [["knob|OVHD INTEG LT", "tg|ANN LT|TEST,BRT,DIM"]]},
    {"n": "FIRE", "x": -0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE", "pb|TEST|/"]]},
    {"n": "FLT CTL", "x": 0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["pb|PRIM 1|FAULT/OFF", "pb|SEC 1|FAULT/OFF"]]},
    {"n": "SURV", "x": 0.0, "z": -0.398, "w": 0.36, "h": 0.08, "rows": [["pb|TERR SYS|FAULT/OFF", "pb|GPWS|FAULT/OFF"]]},
  ];
  T.c919 = [
    {"n": "IRS", "x": 0.0, "z": 0.02, "w": 0.36, "h": 0.08, "rows": [["lamp|ON BAT||f=adirs-onbat", "rot|IRS 1|OFF,NAV,ATT|f=adirs-ir1", "rot|IRS 3|OFF,NAV,ATT|f=adirs-ir3", "rot|IRS 2|OFF,NAV,ATT|f=adirs-ir2"]]},
    {"n": "HYD", "x": -0.3, "z": 0.02, "w": 0.19, "h": 0.08, "rows": [["pb|EDP 1|FAULT/OFF|f=hyd-eng1", "pb|EMP 1|FAULT/ON|f=hyd-elec", "pb|EMP 3A|FAULT/ON|f=hyd-ptu", "pb|EDP 2|FAULT/OFF|f=hyd-eng2"]]},
    {"n": "FUEL", "x": 0.3, "z": -0.005, "w": 0.19, "h": 0.13, "rows": [["pb|L PUMP 1|FAULT/OFF|f=fuel-l1", "pb|L PUMP 2|FAULT/OFF|f=fuel-l2", "pb|CTR XFR L|FAULT/OFF|f=fuel-c1", "pb|CTR XFR R|FAULT/OFF|f=fuel-c2", "pb|R PUMP 1|FAULT/OFF|f=fuel-r1"], ["pb|R PUMP 2|FAULT/OFF|f=fuel-r2"]]},
    {"n": "ELEC", "x": 0.0, "z": -0.072, "w": 0.36, "h": 0.08, "rows": [["pb|BAT 1|FAULT/OFF|f=elec-bat1", "pb|BAT 2|FAULT/OFF|f=elec-bat2", "pb|EXT PWR|AVAIL/ON|f=elec-ext"]]},
    {"n": "AIR", "x": -0.3, "z": -0.097, "w": 0.19, "h": 0.13, "rows": [["pb|PACK 1|FAULT/OFF|f=pack1", "pb|BLEED 1|FAULT/OFF|f=bleed-eng1", "pb|APU BLEED|FAULT/ON|f=apu-bleed", "rot|X BLEED|CLOSE,AUTO,OPEN|f=xbleed", "pb|BLEED 2|FAULT/OFF|f=bleed-eng2"], ["pb|PACK 2|FAULT/OFF|f=pack2"]]},
    {"n": "ICE PROT", "x": 0.3, "z": -0.122, "w": 0.19, "h": 0.08, "rows": [["pb|WING|FAULT/ON|f=ai-wing", "pb|ENG 1|FAULT/ON|f=ai-eng1", "pb|ENG 2|FAULT/ON|f=ai-eng2", "pb|PROBE HEAT|/ON|f=probe-heat"]]},
    {"n": "EXT LT", "x": 0.0, "z": -0.189, "w": 0.36, "h": 0.13, "rows": [["tg|STROBE|ON,OFF|f=light-strobe", "tg|BEACON|ON,OFF|f=light-beacon", "tg|WING|ON,OFF|f=light-wing", "tg|NAV|ON,OFF|f=light-nav", "tg|RWY TURNOFF|ON,OFF|f=light-rwyTurnoff"], ["tg|LDG|ON,OFF|f=light-landing", "tg|TAXI|ON,OFF|f=light-taxi", "tg|LOGO|ON,OFF|f=light-logo"]]},
    {"n": "APU", "x": -0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["pb|MASTER|FAULT/ON|f=apu", "pb|START|AVAIL/ON|f=apu-start"]]},
    {"n": "SIGNS", "x": 0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["tg|BELTS|ON,AUTO,OFF|f=sign-seatbelts", "tg|DOME|BRT,DIM,OFF|f=light-cabin"]]},
    {"n": "INT LT", "x": 0.0, "z": -0.306, "w": 0.36, "h": 0.08, "rows": [["knob|OVHD INTEG LT", "tg|ANN LT|TEST,BRT,DIM"]]},
    {"n": "FIRE", "x": -0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE", "pb|TEST|/"]]},
    {"n": "FLT CTRL", "x": 0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["pb|PFCS 1|FAULT/OFF", "pb|PFCS 2|FAULT/OFF"]]},
    {"n": "TAWS", "x": 0.0, "z": -0.398, "w": 0.36, "h": 0.08, "rows": [["pb|TERR|FAULT/OFF", "pb|GS|/OFF"]]},
  ];
  T.b737 = [
    {"n": "IRS", "x": 0.0, "z": 0.02, "w": 0.36, "h": 0.08, "rows": [["lamp|ON DC||f=adirs-onbat", "rot|IRS L|OFF,ALIGN,NAV,ATT|f=adirs-ir1", "rot|IRS R|OFF,ALIGN,NAV,ATT|f=adirs-ir2"]]},
    {"n": "HYDRAULIC PUMPS", "x": -0.3, "z": 0.02, "w": 0.19, "h": 0.08, "rows": [["tg|ENG 1|ON,OFF|f=hyd-eng1", "tg|ELEC 1|ON,OFF|f=hyd-elec", "tg|ELEC 2|ON,OFF|f=hyd-ptu", "tg|ENG 2|ON,OFF|f=hyd-eng2"]]},
    {"n": "FUEL", "x": 0.3, "z": -0.005, "w": 0.19, "h": 0.13, "rows": [["tg|AFT 1|ON,OFF|f=fuel-l1", "tg|FWD 1|ON,OFF|f=fuel-l2", "tg|CTR L|ON,OFF|f=fuel-c1", "tg|CTR R|ON,OFF|f=fuel-c2", "tg|AFT 2|ON,OFF|f=fuel-r1"], ["tg|FWD 2|ON,OFF|f=fuel-r2"]]},
    {"n": "ELECTRICAL", "x": 0.0, "z": -0.072, "w": 0.36, "h": 0.08, "rows": [["gtg|BAT|ON,OFF|f=elec-bat1", "gtg|STANDBY POWER|BAT,OFF,AUTO|f=elec-bat2", "tg|GRD POWER|ON,OFF|f=elec-ext"]]},
    {"n": "BLEED AIR", "x": -0.3, "z": -0.097, "w": 0.19, "h": 0.13, "rows": [["rot|L PACK|OFF,AUTO,HIGH|f=pack1", "tg|ENG 1 BLEED|ON,OFF|f=bleed-eng1", "tg|APU BLEED|ON,OFF|f=apu-bleed", "rot|ISOLATION VALVE|CLOSE,AUTO,OPEN|f=xbleed", "tg|ENG 2 BLEED|ON,OFF|f=bleed-eng2"], ["rot|R PACK|OFF,AUTO,HIGH|f=pack2"]]},
    {"n": "ANTI-ICE", "x": 0.3, "z": -0.122, "w": 0.19, "h": 0.08, "rows": [["tg|WING|ON,OFF|f=ai-wing", "tg|ENG 1|ON,OFF|f=ai-eng1", "tg|ENG 2|ON,OFF|f=ai-eng2", "tg|PROBE HEAT A|ON,OFF|f=probe-heat"]]},
    {"n": "EXT LIGHTS", "x": 0.0, "z": -0.189, "w": 0.36, "h": 0.13, "rows": [["tg|STROBE|ON,OFF|f=light-strobe", "tg|ANTI COLLISION|ON,OFF|f=light-beacon", "tg|WING|ON,OFF|f=light-wing", "tg|POSITION|STEADY,OFF,STROBE&STEADY|f=light-nav", "tg|RWY TURNOFF|ON,OFF|f=light-rwyTurnoff"], ["tg|LANDING L|ON,OFF|f=light-landing", "tg|TAXI|ON,OFF|f=light-taxi", "tg|LOGO|ON,OFF|f=light-logo"]]},
    {"n": "SIGNS", "x": -0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["tg|FASTEN BELTS|ON,AUTO,OFF|f=sign-seatbelts", "tg|CABIN|ON,OFF|f=light-cabin"]]},
    {"n": "LANDING / APU / START", "x": 0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["rot|APU|OFF,ON,START|f=apu-rot", "rot|ENGINE 1|GRD,OFF,CONT,FLT|f=eng-start-sel-1", "rot|ENGINE 2|GRD,OFF,CONT,FLT|f=eng-start-sel-2"]]},
    {"n": "PSEU / LIGHTS / ENGINE", "x": 0.0, "z": -0.306, "w": 0.36, "h": 0.08, "rows": [["knob|OVHD INTEG LT", "tg|LIGHTS|TEST,BRT,DIM"]]},
    {"n": "FLIGHT CONTROL", "x": -0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["gtg|FLT CONTROL A|STBY RUD,OFF,ON", "gtg|FLT CONTROL B|STBY RUD,OFF,ON", "tg|YAW DAMPER|OFF,ON"]]},
    {"n": "WINDOW HEAT / PROBE", "x": 0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["tg|WINDOW HEAT L|ON,OFF", "tg|WINDOW HEAT R|ON,OFF"]]},
  ];
  T.b777 = [
    {"n": "HYDRAULIC", "x": 0.0, "z": 0.02, "w": 0.36, "h": 0.08, "rows": [["pb|PRIMARY ENG L|FAULT/OFF|f=hyd-eng1", "pb|PRIMARY C1 ELEC|FAULT/OFF|f=hyd-elec", "pb|PRIMARY C2 ELEC|FAULT/OFF|f=hyd-ptu", "pb|PRIMARY ENG R|FAULT/OFF|f=hyd-eng2"]]},
    {"n": "ENGINE START / FUEL", "x": -0.3, "z": -0.005, "w": 0.19, "h": 0.13, "rows": [["pb|AFT L|PRESS/|f=fuel-l1", "pb|FWD L|PRESS/|f=fuel-l2", "pb|CTR L|PRESS/|f=fuel-c1", "pb|CTR R|PRESS/|f=fuel-c2", "pb|AFT R|PRESS/|f=fuel-r1"], ["pb|FWD R|PRESS/|f=fuel-r2", "rot|START L|START,NORM|f=eng-start-sel-1", "rot|START R|START,NORM|f=eng-start-sel-2"]]},
    {"n": "ELECTRICAL", "x": 0.3, "z": 0.02, "w": 0.19, "h": 0.08, "rows": [["pb|EXT PWR PRIM|AVAIL/ON|f=elec-ext", "pb|BATTERY|/OFF|f=elec-bat"]]},
    {"n": "AIR COND", "x": 0.0, "z": -0.097, "w": 0.36, "h": 0.13, "rows": [["pb|L PACK|FAULT/OFF|f=pack1", "pb|L ENG BLEED|FAULT/OFF|f=bleed-eng1", "pb|APU BLEED|FAULT/OFF|f=apu-bleed", "pb|L ISLN|VALVE/|f=xbleed", "pb|R ENG BLEED|FAULT/OFF|f=bleed-eng2"], ["pb|R PACK|FAULT/OFF|f=pack2"]]},
    {"n": "ANTI-ICE", "x": 0.3, "z": -0.072, "w": 0.19, "h": 0.08, "rows": [["rot|WING|OFF,AUTO,ON|f=ai-wing", "rot|ENG L|OFF,AUTO,ON|f=ai-eng1", "rot|ENG R|OFF,AUTO,ON|f=ai-eng2", "pb|PROBE HEAT|/OFF|f=probe-heat"]]},
    {"n": "EXTERIOR LIGHTS", "x": -0.3, "z": -0.147, "w": 0.19, "h": 0.13, "rows": [["tg|STROBE|ON,OFF|f=light-strobe", "tg|BEACON|ON,OFF|f=light-beacon", "tg|WING|ON,OFF|f=light-wing", "tg|NAV|ON,OFF|f=light-nav", "tg|RWY TURNOFF L|ON,OFF|f=light-rwyTurnoff"], ["tg|LANDING L|ON,OFF|f=light-landing", "tg|TAXI|ON,OFF|f=light-taxi", "tg|LOGO|ON,OFF|f=light-logo"]]},
    {"n": "SIGNS / CALLS", "x": 0.3, "z": -0.164, "w": 0.19, "h": 0.08, "rows": [["tg|SEAT BELTS|ON,AUTO,OFF|f=sign-seatbelts", "tg|DOME|ON,OFF|f=light-cabin"]]},
    {"n": "APU / CARGO FIRE", "x": 0.0, "z": -0.214, "w": 0.36, "h": 0.08, "rows": [["rot|APU|OFF,ON,START|f=apu-rot"]]},
    {"n": "ADIRU / FLT CTL", "x": 0.3, "z": -0.256, "w": 0.19, "h": 0.08, "rows": [["pb|ADIRU|ON BAT/OFF|f=adirs-pb"]]},
    {"n": "EQUIP COOLING / WINDOW HEAT", "x": -0.3, "z": -0.264, "w": 0.19, "h": 0.08, "rows": [["knob|OVHD INTEG LT", "tg|LIGHTS|TEST,BRT,DIM"]]},
    {"n": "BLEED", "x": 0.0, "z": -0.306, "w": 0.36, "h": 0.08, "rows": [["pb|L ISLN|VALVE/", "pb|C ISLN|VALVE/"]]},
    {"n": "PRESS", "x": 0.3, "z": -0.348, "w": 0.19, "h": 0.08, "rows": [["rot|LDG ALT|PULL ON,AUTO", "pb|OUTFLOW FWD|/MAN"]]},
  ];
  T.b787 = [
    {"n": "HYDRAULIC", "x": 0.0, "z": 0.02, "w": 0.36, "h": 0.08, "rows": [["pb|PRIMARY L ENG|FAULT/OFF|f=hyd-eng1", "pb|C1 ELEC|FAULT/OFF|f=hyd-elec", "pb|C2 ELEC|FAULT/OFF|f=hyd-ptu", "pb|PRIMARY R ENG|FAULT/OFF|f=hyd-eng2"]]},
    {"n": "ENGINE / FUEL", "x": -0.3, "z": -0.005, "w": 0.19, "h": 0.13, "rows": [["pb|L AFT PUMP|LOW/OFF|f=fuel-l1", "pb|L FWD PUMP|LOW/OFF|f=fuel-l2", "pb|CTR L|LOW/OFF|f=fuel-c1", "pb|CTR R|LOW/OFF|f=fuel-c2", "pb|R AFT PUMP|LOW/OFF|f=fuel-r1"], ["pb|R FWD PUMP|LOW/OFF|f=fuel-r2", "rot|START L|START,NORM|f=eng-start-sel-1", "rot|START R|START,NORM|f=eng-start-sel-2"]]},
    {"n": "ELECTRICAL", "x": 0.3, "z": 0.02, "w": 0.19, "h": 0.08, "rows": [["pb|FWD EXT PWR|AVAIL/ON|f=elec-ext", "pb|BATTERY|/OFF|f=elec-bat"]]},
    {"n": "AIR COND", "x": 0.0, "z": -0.097, "w": 0.36, "h": 0.13, "rows": [["pb|L PACK|FAULT/OFF|f=pack1", "pb|L ENG BLEED|FAULT/OFF|f=bleed-eng1", "pb|APU BLEED|FAULT/OFF|f=apu-bleed", "pb|ISLN|VALVE/|f=xbleed", "pb|R ENG BLEED|FAULT/OFF|f=bleed-eng2"], ["pb|R PACK|FAULT/OFF|f=pack2"]]},
    {"n": "ANTI-ICE / PROBE", "x": 0.3, "z": -0.072, "w": 0.19, "h": 0.08, "rows": [["pb|WING|/ON|f=ai-wing", "pb|ENG L|/ON|f=ai-eng1", "pb|ENG R|/ON|f=ai-eng2", "pb|PROBE HEAT|/OFF|f=probe-heat"]]},
    {"n": "EXTERIOR LIGHTS / WIPERS", "x": -0.3, "z": -0.147, "w": 0.19, "h": 0.13, "rows": [["tg|STROBE|ON,OFF|f=light-strobe", "tg|BEACON|ON,OFF|f=light-beacon", "tg|WING|ON,OFF|f=light-wing", "tg|NAV|ON,OFF|f=light-nav", "tg|RWY TURNOFF|ON,OFF|f=light-rwyTurnoff"], ["tg|LANDING L|ON,OFF|f=light-landing", "tg|TAXI|ON,OFF|f=light-taxi", "tg|LOGO|ON,OFF|f=light-logo"]]},
    {"n": "SIGNS / CALLS", "x": 0.3, "z": -0.164, "w": 0.19, "h": 0.08, "rows": [["tg|SEAT BELTS|ON,AUTO,OFF|f=sign-seatbelts", "tg|DOME|ON,OFF|f=light-cabin"]]},
    {"n": "APU / CARGO FIRE", "x": 0.0, "z": -0.214, "w": 0.36, "h": 0.08, "rows": [["rot|APU|OFF,ON,START|f=apu-rot"]]},
    {"n": "ADIRU / FLT CTL / BACKUP", "x": 0.3, "z": -0.256, "w": 0.19, "h": 0.08, "rows": [["pb|ADIRU|ON BAT/OFF|f=adirs-pb"]]},
    {"n": "WINDOW HEAT / EQUIP COOLING", "x": -0.3, "z": -0.264, "w": 0.19, "h": 0.08, "rows": [["knob|OVHD INTEG LT", "tg|LIGHTS|TEST,BRT,DIM"]]},
    {"n": "BLEED / PRESS", "x": 0.0, "z": -0.306, "w": 0.36, "h": 0.08, "rows": [["pb|OUTFLOW FWD|/MAN", "rot|LDG ALT|PULL ON,AUTO"]]},
  ];
  T.e190 = [
    {"n": "IRS / ADS", "x": 0.0, "z": 0.02, "w": 0.36, "h": 0.08, "rows": [["lamp|ON BAT||f=adirs-onbat", "rot|IRS 1|OFF,NAV,ATT|f=adirs-ir1", "rot|IRS 2|OFF,NAV,ATT|f=adirs-ir2"]]},
    {"n": "HYDRAULIC", "x": -0.3, "z": 0.02, "w": 0.19, "h": 0.08, "rows": [["pb|ENG PUMP 1 SHUTOFF|/CLOSED|f=hyd-eng1", "rot|ELEC PUMP 1|OFF,AUTO,ON|f=hyd-elec", "rot|ELEC PUMP 3A|OFF,AUTO,ON|f=hyd-ptu", "pb|ENG PUMP 2 SHUTOFF|/CLOSED|f=hyd-eng2"]]},
    {"n": "FUEL", "x": 0.3, "z": -0.005, "w": 0.19, "h": 0.13, "rows": [["pb|AC PUMP 1|FAULT/OFF|f=fuel-l1", "pb|L AUX|/ON|f=fuel-l2", "pb|DC PUMP|FAULT/ON|f=fuel-c1", "pb|CTR|/ON|f=fuel-c2", "pb|AC PUMP 2|FAULT/OFF|f=fuel-r1"], ["pb|R AUX|/ON|f=fuel-r2"]]},
    {"n": "ELECTRICAL", "x": 0.0, "z": -0.072, "w": 0.36, "h": 0.08, "rows": [["rot|BATT 1|OFF,AUTO|f=elec-bat1", "rot|BATT 2|OFF,AUTO|f=elec-bat2", "pb|GPU|AVAIL/IN USE|f=elec-ext"]]},
    {"n": "PNEUMATIC / PACKS", "x": -0.3, "z": -0.097, "w": 0.19, "h": 0.13, "rows": [["pb|PACK 1|FAULT/OFF|f=pack1", "pb|BLEED 1|FAULT/OFF|f=bleed-eng1", "pb|APU BLEED|FAULT/OFF|f=apu-bleed", "rot|XBLEED|CLOSED,AUTO,OPEN|f=xbleed", "pb|BLEED 2|FAULT/OFF|f=bleed-eng2"], ["pb|PACK 2|FAULT/OFF|f=pack2"]]},
    {"n": "ICE PROTECTION", "x": 0.3, "z": -0.122, "w": 0.19, "h": 0.08, "rows": [["rot|MODE|AUTO,ON,OFF|f=ai-wing", "pb|ENG 1|/ON|f=ai-eng1", "pb|ENG 2|/ON|f=ai-eng2", "pb|WINDSHIELD 1|/OFF|f=probe-heat"]]},
    {"n": "LIGHTS", "x": 0.0, "z": -0.189, "w": 0.36, "h": 0.13, "rows": [["rot|STROBE|OFF,ON|f=light-strobe", "rot|RED BCN|OFF,ON|f=light-beacon", "rot|WING|OFF,ON|f=light-wing", "rot|NAV|OFF,ON|f=light-nav", "rot|INSP|OFF,ON|f=light-rwyTurnoff"], ["rot|LANDING|OFF,ON|f=light-landing", "rot|TAXI|OFF,ON|f=light-taxi", "rot|LOGO|OFF,ON|f=light-logo"]]},
    {"n": "SIGNS / OXYGEN", "x": -0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["rot|BELTS|OFF,AUTO,ON|f=sign-seatbelts", "knob|DOME|f=light-cabin"]]},
    {"n": "APU / ENGINE", "x": 0.3, "z": -0.214, "w": 0.19, "h": 0.08, "rows": [["rot|APU|OFF,ON,START|f=apu-rot", "rot|ENG 1|STOP,RUN,START|f=eng-start-sel-1", "rot|ENG 2|STOP,RUN,START|f=eng-start-sel-2"]]},
    {"n": "AIR COND / PRESS", "x": 0.0, "z": -0.306, "w": 0.36, "h": 0.08, "rows": [["knob|OVHD INTEG LT", "tg|LIGHTS|TEST,BRT,DIM"]]},
    {"n": "WIPERS", "x": -0.3, "z": -0.306, "w": 0.19, "h": 0.08, "rows": [["rot|WIPER 1|OFF,TIMER,SLOW,FAST", "rot|WIPER 2|OFF,TIMER,SLOW,FAST"]]},
  ];
  T.b737max = T.b737;
  FS.OVERHEAD_LAYOUTS = T;
  if (FS.Log && FS.Log.info) FS.Log.info("overhead-layouts.js 已加载 — FS.OVERHEAD_LAYOUTS (顶板面板布局)");
})(typeof window !== "undefined" ? window : globalThis);
