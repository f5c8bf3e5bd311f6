/* pedestal-layouts.js — pedestal switch panels and proportions of every flight-deck family
   (FS.PEDESTAL_LAYOUTS): half-width, MCDU, trim and lever places, and panels in the control grammar. */
(function (root) {
  "use strict";
  const FS = (root.FS = root.FS || {});
  // family → pedestal record; each panel {n, x, z, w, h, rows of control strings}
  const T = {};
  T.a320 = Object.assign({"pw": 0.26, "mcdu": {"x": 0.168, "w": 0.15}, "trimX": 0.116, "levX": 0.13, "levZ": 0.07}, {
    panels: [
      {"n": "SWITCHING", "x": 0.0, "z": -0.425, "w": 0.16, "h": 0.05, "rows": [["rot|ATT HDG|CAPT 3,NORM,F/O 3", "rot|AIR DATA|CAPT 3,NORM,F/O 3", "rot|EIS DMC|CAPT 3,NORM,F/O 3", "rot|ECAM/ND XFR|CAPT,NORM,F/O"]]},
      {"n": "ECAM", "x": 0.0, "z": -0.32, "w": 0.16, "h": 0.15, "rows": [["knob|UPPER DISPLAY", "knob|LOWER DISPLAY"], ["pb|TO CONFIG|/", "pb|EMER CANC|/", "pb|ENG|/", "pb|BLEED|/", "pb|PRESS|/"], ["pb|ELEC|/", "pb|HYD|/", "pb|FUEL|/", "pb|APU|/", "pb|COND|/"], ["pb|DOOR|/", "pb|WHEEL|/", "pb|F/CTL|/", "pb|ALL|/", "pb|CLR|/"], ["pb|STS|/", "pb|RCL|/", "pb|CLR|/"]]},
      {"n": "RMP 1", "x": -0.195, "z": -0.165, "w": 0.13, "h": 0.1, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY/CRS", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|AM|/", "pb|HF2|/"], ["pb|NAV|/", "pb|VOR|/", "pb|ILS|/", "pb|MLS|/", "pb|ADF|/", "pb|BFO|/", "tg|SEL|ON,OFF"]]},
      {"n": "RMP 2", "x": 0.195, "z": -0.165, "w": 0.13, "h": 0.1, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY/CRS", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|AM|/", "pb|HF2|/"], ["pb|NAV|/", "pb|VOR|/", "pb|ILS|/", "pb|MLS|/", "pb|ADF|/", "pb|BFO|/", "tg|SEL|ON,OFF"]]},
      {"n": "ACP 1", "x": -0.195, "z": -0.06, "w": 0.13, "h": 0.1, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ADF1", "knob|ADF2"]]},
      {"n": "ACP 2", "x": 0.195, "z": -0.06, "w": 0.13, "h": 0.1, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ADF1", "knob|ADF2"]]},
      {"n": "ENG", "x": 0.0, "z": 0.06, "w": 0.15, "h": 0.11, "rows": [["tg|ENG 1|ON,OFF|f=eng-master-1", "rot|MODE|CRANK,NORM,IGN START|f=eng-mode", "tg|ENG 2|ON,OFF|f=eng-master-2"], ["lamp|1|FIRE", "sp", "lamp|2|FIRE"]]},
      {"n": "FLOOD LT", "x": -0.205, "z": 0.035, "w": 0.11, "h": 0.055, "rows": [["knob|MAIN PNL & PED", "knob|INTEG LT"]]},
      {"n": "WX RADAR", "x": -0.205, "z": 0.13, "w": 0.11, "h": 0.12, "rows": [["knob|GAIN", "tg|MULTISCAN|AUTO,MAN", "tg|GCS|AUTO,OFF"], ["rot|MODE|WX,WX+T,TURB,MAP", "knob|TILT", "tg|SYS|1,OFF,2|f=wxr"]]},
      {"n": "FLOOD LT / AIDS / DFDR", "x": 0.205, "z": 0.035, "w": 0.11, "h": 0.055, "rows": [["knob|FLOOD LT", "pb|AIDS PRINT|/", "pb|DFDR EVENT|/"]]},
      {"n": "ATC / TCAS", "x": 0.205, "z": 0.135, "w": 0.11, "h": 0.13, "rows": [["tg|ATC|1,2", "disp|", "pb|IDENT|/"], ["kp|CODE|4x2", "pb|CLR|/"], ["rot|ALT RPTG|OFF,ON", "rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas", "rot|TRAFFIC|THRT,ALL,ABV,BLW"]]},
      {"n": "COCKPIT DOOR", "x": 0.0, "z": 0.175, "w": 0.17, "h": 0.055, "rows": [["gtg|COCKPIT DOOR|UNLOCK,NORM,LOCK", "lamp|OPEN", "lamp|FAULT"]]},
      {"n": "RMP 3", "x": -0.13, "z": 0.27, "w": 0.13, "h": 0.1, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY/CRS", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|AM|/", "pb|HF2|/"], ["pb|NAV|/", "pb|VOR|/", "pb|ILS|/", "pb|MLS|/", "pb|ADF|/", "pb|BFO|/", "tg|SEL|ON,OFF"]]},
      {"n": "ACP 3", "x": 0.13, "z": 0.27, "w": 0.13, "h": 0.1, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ADF1", "knob|ADF2"]]},
      {"n": "PARK BRK", "x": -0.13, "z": 0.39, "w": 0.13, "h": 0.08, "rows": [["rot|PARK BRK|OFF,ON|f=park-brake"]]},
      {"n": "RUD TRIM", "x": 0.13, "z": 0.39, "w": 0.13, "h": 0.08, "rows": [["disp|L 0.0"], ["rot|RUD TRIM|NOSE L,0,NOSE R", "pb|RESET|/"]]},
      {"n": "PRINTER", "x": 0.0, "z": 0.48, "w": 0.26, "h": 0.06, "rows": [["disp|PAPER", "pb|FEED|/", "pb|TEST|/", "lamp|PAPER OUT", "lamp|FAULT"]]},
    ],
  });
  T.a330 = Object.assign({"pw": 0.27, "mcdu": {"x": 0.175, "w": 0.15}, "trimX": 0.116, "levX": 0.13, "levZ": 0.07}, {
    panels: [
      {"n": "SWITCHING", "x": 0.0, "z": -0.4, "w": 0.16, "h": 0.05, "rows": [["rot|ATT HDG|CAPT 3,NORM,F/O 3", "rot|AIR DATA|CAPT 3,NORM,F/O 3", "rot|EIS DMC|CAPT 3,NORM,F/O 3", "rot|ECAM/ND XFR|CAPT,NORM,F/O"]]},
      {"n": "ECAM", "x": 0.0, "z": -0.3, "w": 0.16, "h": 0.14, "rows": [["knob|UPPER DU", "pb|TO CONFIG|/", "pb|EMER CANC|/", "knob|LOWER DU"], ["pb|ENG|/", "pb|BLEED|/", "pb|PRESS|/", "pb|ELEC|/", "pb|HYD|/"], ["pb|FUEL|/", "pb|APU|/", "pb|COND|/", "pb|DOOR|/", "pb|WHEEL|/"], ["pb|F/CTL|/", "pb|ALL|/", "pb|CLR|/", "pb|STS|/", "pb|RCL|/"]]},
      {"n": "RMP 1", "x": -0.195, "z": -0.165, "w": 0.13, "h": 0.1, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY/CRS", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|AM|/", "pb|HF2|/"], ["pb|NAV|/", "pb|VOR|/", "pb|ILS|/", "pb|MLS|/", "pb|ADF|/", "pb|BFO|/", "tg|SEL|ON,OFF"]]},
      {"n": "RMP 2", "x": 0.195, "z": -0.165, "w": 0.13, "h": 0.1, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY/CRS", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|AM|/", "pb|HF2|/"], ["pb|NAV|/", "pb|VOR|/", "pb|ILS|/", "pb|MLS|/", "pb|ADF|/", "pb|BFO|/", "tg|SEL|ON,OFF"]]},
      {"n": "ACP 1", "x": -0.195, "z": -0.06, "w": 0.13, "h": 0.1, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ADF1", "knob|ADF2"]]},
      {"n": "ACP 2", "x": 0.195, "z": -0.06, "w": 0.13, "h": 0.1, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ADF1", "knob|ADF2"]]},
      {"n": "ENG", "x": 0.0, "z": 0.06, "w": 0.15, "h": 0.11, "rows": [["tg|ENG 1|ON,OFF|f=eng-master-1", "rot|MODE|CRANK,NORM,IGN START|f=eng-mode", "tg|ENG 2|ON,OFF|f=eng-master-2"], ["lamp|1|FIRE", "sp", "lamp|2|FIRE"]]},
      {"n": "FLOOD LT", "x": -0.205, "z": 0.035, "w": 0.11, "h": 0.055, "rows": [["knob|MAIN PNL & PED", "knob|INTEG LT"]]},
      {"n": "WX RADAR", "x": -0.205, "z": 0.13, "w": 0.11, "h": 0.12, "rows": [["knob|GAIN", "tg|MULTISCAN|AUTO,MAN", "tg|GCS|AUTO,OFF"], ["rot|MODE|WX,WX+T,TURB,MAP", "knob|TILT", "tg|SYS|1,OFF,2|f=wxr"]]},
      {"n": "PRINT / DFDR", "x": 0.205, "z": 0.035, "w": 0.11, "h": 0.055, "rows": [["knob|FLOOD LT", "pb|PRINT|/", "pb|DFDR EVENT|/"]]},
      {"n": "ATC / TCAS", "x": 0.205, "z": 0.135, "w": 0.11, "h": 0.13, "rows": [["tg|ATC|1,2", "disp|", "pb|IDENT|/"], ["kp|CODE|4x2", "pb|CLR|/"], ["rot|ALT RPTG|OFF,ON", "rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas", "rot|TRAFFIC|THRT,ALL,ABV,BLW"]]},
      {"n": "MCDU 3", "x": 0.0, "z": 0.3, "w": 0.14, "h": 0.15, "rows": [["pb|DIR|/", "pb|PROG|/", "pb|PERF|/", "pb|INIT|/", "pb|DATA|/"], ["pb|F-PLN|/", "pb|RAD NAV|/", "pb|FUEL PRED|/", "pb|SEC F-PLN|/", "pb|MENU|/"], ["kp|ALPHA|6x3", "kp|NUM|3x4"], ["lamp|FAIL", "lamp|FM", "lamp|MCDU MENU", "knob|BRT"]]},
      {"n": "RMP 3", "x": -0.2, "z": 0.27, "w": 0.13, "h": 0.1, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY/CRS", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|AM|/", "pb|HF2|/"], ["pb|NAV|/", "pb|VOR|/", "pb|ILS|/", "pb|MLS|/", "pb|ADF|/", "pb|BFO|/", "tg|SEL|ON,OFF"]]},
      {"n": "ACP 3", "x": 0.2, "z": 0.27, "w": 0.13, "h": 0.1, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ADF1", "knob|ADF2"]]},
      {"n": "PARK BRK", "x": -0.16, "z": 0.39, "w": 0.13, "h": 0.08, "rows": [["rot|PARK BRK|OFF,ON|f=park-brake"]]},
      {"n": "RUD TRIM", "x": 0.16, "z": 0.39, "w": 0.13, "h": 0.08, "rows": [["disp|L 0.0"], ["rot|RUD TRIM|NOSE L,0,NOSE R", "pb|RESET|/"]]},
      {"n": "COCKPIT DOOR", "x": 0.0, "z": 0.175, "w": 0.17, "h": 0.055, "rows": [["gtg|COCKPIT DOOR|UNLOCK,NORM,LOCK", "lamp|OPEN", "lamp|FAULT"]]},
      {"n": "PRINTER", "x": 0.0, "z": 0.48, "w": 0.26, "h": 0.06, "rows": [["disp|PAPER", "pb|FEED|/", "pb|TEST|/", "lamp|PAPER OUT", "lamp|FAULT"]]},
    ],
  });
  T.a350 = Object.assign({"pw": 0.29, "trimX": 0.116, "levX": 0.13, "levZ": 0.075}, {
    panels: [
      {"n": "ECP", "x": 0.0, "z": 0.185, "w": 0.22, "h": 0.13, "rows": [["pb|TO CONFIG|/", "pb|EMER CANC|/", "pb|CLR|/", "pb|RCL LL|/", "pb|C/L|/"], ["pb|ENG|/", "pb|BLEED|/", "pb|PRESS|/", "pb|EL/AC|/", "pb|EL/DC|/", "pb|FUEL|/"], ["pb|WHEEL|/", "pb|HYD|/", "pb|F/CTL|/", "pb|COND|/", "pb|DOOR|/", "pb|ALL|/"], ["pb|VIDEO|/", "pb|STS|/", "pb|ABN PROC|/", "pb|CLR|/"]]},
      {"n": "RMP 1", "x": -0.236, "z": -0.185, "w": 0.19, "h": 0.1, "rows": [["disp|", "pb|VHF|/", "pb|HF|/", "pb|TEL|/", "pb|SQWK|/"], ["kp|KEYS|4x3", "pb|CLR|/", "pb|XFR|/", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|HF2|/"]]},
      {"n": "RMP 2", "x": 0.236, "z": -0.185, "w": 0.19, "h": 0.1, "rows": [["disp|", "pb|VHF|/", "pb|HF|/", "pb|TEL|/", "pb|SQWK|/"], ["kp|KEYS|4x3", "pb|CLR|/", "pb|XFR|/", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|HF2|/"]]},
      {"n": "ACP 1", "x": -0.236, "z": -0.074, "w": 0.19, "h": 0.11, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/", "pb|PA|/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|CAB", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ILS"]]},
      {"n": "ACP 2", "x": 0.236, "z": -0.074, "w": 0.19, "h": 0.11, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/", "pb|PA|/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|CAB", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ILS"]]},
      {"n": "ENG", "x": 0.0, "z": 0.065, "w": 0.2, "h": 0.12, "rows": [["tg|ENG 1|ON,OFF|f=eng-master-1", "rot|MODE|CRANK,NORM,IGN START|f=eng-mode", "tg|ENG 2|ON,OFF|f=eng-master-2"], ["lamp|1|FIRE", "sp", "lamp|2|FIRE"]]},
      {"n": "SURV", "x": -0.236, "z": 0.088, "w": 0.19, "h": 0.13, "rows": [["pb|WXR|/OFF|f=wxr", "pb|PRED W/S|/OFF", "pb|TERR|/OFF"], ["rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas", "rot|ALT RPTG|OFF,ON"], ["kp|CODE|4x2", "pb|IDENT|/", "pb|CLR|/"]]},
      {"n": "LIGHTING", "x": 0.236, "z": 0.06, "w": 0.19, "h": 0.07, "rows": [["knob|MAIN PNL FLOOD", "knob|PED FLOOD", "knob|INTEG LT"]]},
      {"n": "PRINTER", "x": 0.0, "z": 0.38, "w": 0.22, "h": 0.06, "rows": [["disp|PAPER", "pb|FEED|/", "pb|TEST|/", "lamp|PAPER OUT", "lamp|FAULT"]]},
      {"n": "COCKPIT DOOR", "x": 0.236, "z": 0.134, "w": 0.19, "h": 0.07, "rows": [["gtg|COCKPIT DOOR|UNLOCK,NORM,LOCK", "lamp|OPEN", "lamp|FAULT"]]},
      {"n": "RMP 3", "x": -0.236, "z": 0.218, "w": 0.19, "h": 0.1, "rows": [["disp|", "pb|VHF|/", "pb|HF|/", "pb|TEL|/", "pb|SQWK|/"], ["kp|KEYS|4x3", "pb|CLR|/", "pb|XFR|/", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/", "pb|HF2|/"]]},
      {"n": "CKPT CAMERA", "x": 0.236, "z": 0.208, "w": 0.19, "h": 0.07, "rows": [["pb|CAMERA|/ON", "pb|DOOR VIDEO|/", "knob|BRT"]]},
      {"n": "PARK BRK", "x": -0.236, "z": 0.37, "w": 0.19, "h": 0.08, "rows": [["rot|PARK BRK|OFF,ON|f=park-brake"]]},
      {"n": "RUD TRIM", "x": 0.236, "z": 0.37, "w": 0.19, "h": 0.1, "rows": [["disp|L 0.0"], ["rot|RUD TRIM|NOSE L,0,NOSE R", "pb|RESET|/"]]},
    ],
  });
  T.c919 = Object.assign({"pw": 0.27, "mcdu": {"x": 0.175, "w": 0.15}, "trimX": 0.116, "levX": 0.13, "levZ": 0.07}, {
    panels: [
      {"n": "DISPLAY CTL", "x": 0.0, "z": -0.335, "w": 0.18, "h": 0.2, "rows": [["knob|PFD BRT", "knob|MFD BRT", "knob|EICAS BRT"], ["rot|DU SOURCE|CAPT,NORM,F/O", "rot|ADC SEL|CAPT,NORM,F/O"], ["pb|SYN|/", "pb|ENG|/", "pb|STS|/", "pb|CHKL|/", "pb|CLR|/"], ["pb|ELEC|/", "pb|HYD|/", "pb|FUEL|/", "pb|AIR|/", "pb|DOOR|/"]]},
      {"n": "CCD 1", "x": -0.2, "z": -0.195, "w": 0.13, "h": 0.12, "rows": [["pb|PFD|/", "pb|ND|/", "pb|MFD|/", "pb|EICAS|/"], ["kp|CURSOR|3x2", "pb|ENTER|/"], ["pb|MENU|/", "knob|RANGE", "pb|ESC|/"]]},
      {"n": "CCD 2", "x": 0.2, "z": -0.195, "w": 0.13, "h": 0.12, "rows": [["pb|PFD|/", "pb|ND|/", "pb|MFD|/", "pb|EICAS|/"], ["kp|CURSOR|3x2", "pb|ENTER|/"], ["pb|MENU|/", "knob|RANGE", "pb|ESC|/"]]},
      {"n": "ACP 1", "x": -0.2, "z": -0.07, "w": 0.13, "h": 0.11, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ADF1", "knob|ADF2"]]},
      {"n": "ACP 2", "x": 0.2, "z": -0.07, "w": 0.13, "h": 0.11, "rows": [["pb|VHF1|CALL/", "pb|VHF2|CALL/", "pb|VHF3|CALL/", "pb|HF1|CALL/", "pb|HF2|CALL/", "pb|CAB|CALL/"], ["knob|VHF1", "knob|VHF2", "knob|VHF3", "knob|HF1", "knob|HF2", "knob|PA"], ["pb|VOICE|/", "pb|RESET|/", "knob|VOR1", "knob|VOR2", "knob|MKR", "knob|ADF1", "knob|ADF2"]]},
      {"n": "ENG", "x": 0.0, "z": 0.06, "w": 0.15, "h": 0.11, "rows": [["tg|ENG 1|ON,OFF|f=eng-master-1", "rot|MODE|CRANK,NORM,IGN START|f=eng-mode", "tg|ENG 2|ON,OFF|f=eng-master-2"], ["lamp|1|FIRE", "sp", "lamp|2|FIRE"]]},
      {"n": "RADIO", "x": -0.205, "z": 0.135, "w": 0.11, "h": 0.13, "rows": [["disp|VHF1", "disp|VHF2"], ["rot|VHF|1,2,3", "knob|VOL"], ["pb|XFER|/", "pb|HF|/", "pb|SQL|/"]]},
      {"n": "XPDR / TCAS / WXR", "x": 0.205, "z": 0.095, "w": 0.11, "h": 0.16, "rows": [["pb|WXR|/ON|f=wxr", "knob|TILT", "knob|GAIN"], ["rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas"], ["disp|", "pb|IDENT|/", "kp|CODE|2x4"]]},
      {"n": "DOOR", "x": 0.0, "z": 0.175, "w": 0.17, "h": 0.055, "rows": [["gtg|COCKPIT DOOR|UNLOCK,NORM,LOCK", "lamp|OPEN", "lamp|FAULT"]]},
      {"n": "LIGHTING", "x": -0.205, "z": 0.035, "w": 0.11, "h": 0.055, "rows": [["knob|FLOOD LT PED", "knob|INTEG LT"]]},
      {"n": "PRINTER", "x": 0.0, "z": 0.42, "w": 0.26, "h": 0.06, "rows": [["disp|PAPER", "pb|FEED|/", "pb|TEST|/", "lamp|PAPER OUT", "lamp|FAULT"]]},
      {"n": "PARK BRK", "x": -0.13, "z": 0.3, "w": 0.13, "h": 0.08, "rows": [["rot|PARK BRK|OFF,ON|f=park-brake"]]},
      {"n": "TRIM", "x": 0.13, "z": 0.3, "w": 0.13, "h": 0.1, "rows": [["disp|RUD TRIM"], ["rot|RUD TRIM|NOSE L,0,NOSE R", "pb|RESET|/"]]},
    ],
  });
  T.b737 = Object.assign({"pw": 0.25, "mcdu": {"x": 0.1, "w": 0.15}}, {
    panels: [
      {"n": "PARKING BRAKE", "x": -0.218, "z": -0.21, "w": 0.064, "h": 0.08, "rows": [["rot|PARKING BRAKE|OFF,SET|f=park-brake"]]},
      {"n": "FUEL CONTROL", "x": 0.0, "z": 0.045, "w": 0.14, "h": 0.08, "rows": [["tg|ENG 1|RUN,CUTOFF|f=eng-master-1", "tg|ENG 2|RUN,CUTOFF|f=eng-master-2"]]},
      {"n": "STAB TRIM", "x": 0.217, "z": -0.19, "w": 0.06, "h": 0.12, "rows": [["gtg|MAIN ELEC|NORMAL,CUTOUT"], ["gtg|AUTO PILOT|NORMAL,CUTOUT"]]},
      {"n": "VHF COMM 1", "x": -0.165, "z": 0.055, "w": 0.155, "h": 0.1, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY"], ["pb|COMM TEST|/", "knob|"]]},
      {"n": "VHF COMM 2", "x": 0.165, "z": 0.055, "w": 0.155, "h": 0.1, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY"], ["pb|COMM TEST|/", "knob|"]]},
      {"n": "VHF NAV 1", "x": -0.165, "z": 0.155, "w": 0.155, "h": 0.08, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY", "knob|FREQ"]]},
      {"n": "VHF NAV 2", "x": 0.165, "z": 0.155, "w": 0.155, "h": 0.08, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY", "knob|FREQ"]]},
      {"n": "AUDIO CONTROL 1", "x": -0.165, "z": 0.27, "w": 0.155, "h": 0.13, "rows": [["pb|VHF 1|/", "pb|VHF 2|/", "pb|VHF 3|/", "pb|HF 1|/", "pb|PA|/", "pb|CAB|/"], ["knob|VHF 1", "knob|VHF 2", "knob|VHF 3", "knob|HF 1", "knob|PA"], ["tg|R/T-I/C|R/T,OFF,I/C", "tg|MASK-BOOM|MASK,BOOM", "pb|V-B-R|/"]]},
      {"n": "ENGINE & APU FIRE", "x": 0.0, "z": 0.165, "w": 0.16, "h": 0.15, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE"], ["tg|FIRE TEST|FAULT/INOP,OFF,OVHT/FIRE", "tg|EXT TEST|1,OFF,2", "pb|BELL CUTOUT|/"]]},
      {"n": "ADF", "x": -0.165, "z": 0.385, "w": 0.155, "h": 0.08, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY"], ["rot|MODE|ANT,ADF,TEST", "knob|FREQ", "tg|TONE|ON,OFF"]]},
      {"n": "ATC / TCAS", "x": 0.0, "z": 0.315, "w": 0.16, "h": 0.13, "rows": [["disp|", "rot|ATC|1,2", "pb|IDENT|/"], ["rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|MODE|STBY,ALT OFF,XPNDR,TA,TA/RA|f=tcas", "rot|ALT SOURCE|1,2"], ["kp|CODE|4x2", "pb|TEST|/"]]},
      {"n": "WEATHER RADAR", "x": 0.165, "z": 0.27, "w": 0.155, "h": 0.13, "rows": [["rot|MODE|TEST,WX,WX/T,MAP", "knob|TILT", "knob|GAIN"], ["pb|L/R|/", "pb|AUTO|/", "pb|MAP|/"]]},
      {"n": "CARGO FIRE", "x": 0.0, "z": 0.44, "w": 0.16, "h": 0.1, "rows": [["pb|ARM FWD|/ARMED", "pb|ARM AFT|/ARMED", "pbg|DISCH|/|red"], ["pb|TEST|/", "lamp|DETECT FWD", "lamp|DETECT AFT"]]},
      {"n": "RUDDER / AILERON TRIM", "x": 0.165, "z": 0.41, "w": 0.155, "h": 0.13, "rows": [["disp|UNITS"], ["rot|RUDDER|NOSE L,0,NOSE R", "rot|AILERON|LWD,0,RWD"]]},
    ],
  });
  T.b777 = Object.assign({"pw": 0.29, "mcdu": {"x": 0.16, "w": 0.15}}, {
    panels: [
      {"n": "PARKING BRAKE", "x": -0.2315, "z": -0.037, "w": 0.18, "h": 0.07, "rows": [["rot|PARK BRAKE|OFF,SET|f=park-brake", "lamp|SET"]]},
      {"n": "FUEL CONTROL", "x": 0.0, "z": 0.042, "w": 0.16, "h": 0.08, "rows": [["tg|L|RUN,CUTOFF|f=eng-master-1", "tg|R|RUN,CUTOFF|f=eng-master-2"]]},
      {"n": "STAB", "x": 0.2315, "z": -0.037, "w": 0.18, "h": 0.07, "rows": [["gtg|STAB C|NORM,CUTOUT", "gtg|STAB R|NORM,CUTOUT"]]},
      {"n": "CCD L", "x": -0.2315, "z": -0.1435, "w": 0.18, "h": 0.14, "rows": [["pb|L INBD|/", "pb|LWR CTR|/", "pb|R INBD|/"], ["kp|TOUCHPAD|2x2", "pb|CURSOR|/", "knob|FLOOD"]]},
      {"n": "CCD R", "x": 0.2315, "z": -0.1435, "w": 0.18, "h": 0.14, "rows": [["pb|L INBD|/", "pb|LWR CTR|/", "pb|R INBD|/"], ["kp|TOUCHPAD|2x2", "pb|CURSOR|/", "knob|FLOOD"]]},
      {"n": "CDU C", "x": 0.0, "z": 0.315, "w": 0.21, "h": 0.17, "rows": [["pb|INIT REF|/", "pb|RTE|/", "pb|DEP ARR|/", "pb|LEGS|/", "pb|HOLD|/"], ["pb|FIX|/", "pb|PROG|/", "pb|EXEC|/", "pb|MENU|/", "pb|NAV RAD|/"], ["kp|ALPHA|6x4", "kp|NUM|3x4"], ["lamp|MSG", "lamp|OFST", "lamp|DSPY", "lamp|FAIL"]]},
      {"n": "RADIO TUNING L", "x": -0.2176, "z": 0.065, "w": 0.21, "h": 0.13, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY"], ["pb|VHF L|/", "pb|VHF C|/", "pb|VHF R|/", "pb|HF L|/", "pb|AM|/", "pb|HF R|/"], ["pb|OFF|/", "knob|FREQ", "pb|NAV|/"]]},
      {"n": "RADIO TUNING R", "x": 0.2176, "z": 0.065, "w": 0.21, "h": 0.13, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY"], ["pb|VHF L|/", "pb|VHF C|/", "pb|VHF R|/", "pb|HF L|/", "pb|AM|/", "pb|HF R|/"], ["pb|OFF|/", "knob|FREQ", "pb|NAV|/"]]},
      {"n": "ENGINE / APU FIRE", "x": 0.0, "z": 0.157, "w": 0.21, "h": 0.15, "rows": [["fire|ENG L|FIRE", "fire|APU|FIRE", "fire|ENG R|FIRE"], ["lamp|L BTL|DISCH", "pb|FIRE TEST|/", "lamp|APU BTL|DISCH", "lamp|R BTL|DISCH"]]},
      {"n": "AUDIO CONTROL L", "x": -0.2176, "z": 0.199, "w": 0.21, "h": 0.14, "rows": [["pb|VHF L|/CALL", "pb|VHF C|/CALL", "pb|VHF R|/CALL", "pb|FLT|/CALL", "pb|CAB|/CALL", "pb|PA|/CALL"], ["knob|VHF L", "knob|VHF C", "knob|VHF R", "knob|FLT", "knob|CAB", "knob|PA"], ["knob|VOR/ADF", "knob|APP", "tg|BOOM/MASK|BOOM,MASK", "pb|V-B-R|/"]]},
      {"n": "AUDIO CONTROL R", "x": 0.2176, "z": 0.199, "w": 0.21, "h": 0.14, "rows": [["pb|VHF L|/CALL", "pb|VHF C|/CALL", "pb|VHF R|/CALL", "pb|FLT|/CALL", "pb|CAB|/CALL", "pb|PA|/CALL"], ["knob|VHF L", "knob|VHF C", "knob|VHF R", "knob|FLT", "knob|CAB", "knob|PA"], ["knob|VOR/ADF", "knob|APP", "tg|BOOM/MASK|BOOM,MASK", "pb|V-B-R|/"]]},
      {"n": "WXR", "x": -0.2176, "z": 0.324, "w": 0.21, "h": 0.11, "rows": [["pb|WX|/", "pb|WX+T|/", "pb|MAP|/", "pb|TEST|/"], ["knob|TILT", "knob|GAIN", "pb|AUTO|/", "pb|L/R|/"]]},
      {"n": "TRANSPONDER", "x": 0.0, "z": 0.458, "w": 0.21, "h": 0.12, "rows": [["disp|", "rot|XPNDR|L,R", "pb|IDENT|/"], ["rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|MODE|STBY,TA,TA/RA|f=tcas", "rot|ALT SOURCE|NORM,ALTN"]]},
      {"n": "TRIM / DOOR", "x": -0.2176, "z": 0.444, "w": 0.21, "h": 0.13, "rows": [["rot|RUDDER TRIM|NOSE L,0,NOSE R", "pb|TRIM CANCEL|/", "rot|AILERON TRIM|LWD,0,RWD"], ["gtg|FLT DECK DOOR|UNLKD,AUTO,DENY", "lamp|LOCK FAIL", "lamp|AUTO UNLK"]]},
      {"n": "EVAC / OBS AUDIO", "x": 0.2176, "z": 0.319, "w": 0.21, "h": 0.1, "rows": [["gtg|EVAC CMD|OFF,ON", "pb|HORN SHUTOFF|/", "lamp|EVAC", "rot|OBS AUDIO|CAPT,NORM,F/O"]]},
    ],
  });
  T.b787 = Object.assign({"pw": 0.3}, {
    panels: [
      {"n": "PARKING BRAKE", "x": -0.2361, "z": -0.074, "w": 0.2, "h": 0.07, "rows": [["rot|PARK BRAKE|OFF,SET|f=park-brake", "lamp|SET"]]},
      {"n": "FUEL CONTROL", "x": 0.0, "z": 0.042, "w": 0.16, "h": 0.08, "rows": [["tg|L|RUN,CUTOFF|f=eng-master-1", "tg|R|RUN,CUTOFF|f=eng-master-2"]]},
      {"n": "STAB / ALTN PITCH", "x": 0.2361, "z": -0.056, "w": 0.2, "h": 0.11, "rows": [["gtg|STAB CUTOUT C|NORM,CUTOUT", "gtg|STAB CUTOUT R|NORM,CUTOUT"], ["tg|ALTN PITCH TRIM|NOSE DN,NORM,NOSE UP"]]},
      {"n": "CCD L", "x": -0.2361, "z": -0.176, "w": 0.2, "h": 0.13, "rows": [["pb|L INBD|/", "pb|LWR CTR|/", "pb|R INBD|/"], ["kp|TOUCHPAD|2x2", "pb|CURSOR|/", "knob|FLOOD"]]},
      {"n": "CCD R", "x": 0.2361, "z": -0.176, "w": 0.2, "h": 0.13, "rows": [["pb|L INBD|/", "pb|LWR CTR|/", "pb|R INBD|/"], ["kp|TOUCHPAD|2x2", "pb|CURSOR|/", "knob|FLOOD"]]},
      {"n": "TCP C", "x": 0.0, "z": 0.306, "w": 0.22, "h": 0.15, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY"], ["pb|RADIO|/", "pb|NAV|/", "pb|XPDR|/", "pb|MENU|/"], ["kp|KEYS|4x3", "knob|TUNE"]]},
      {"n": "TCP L", "x": -0.2222, "z": 0.074, "w": 0.22, "h": 0.15, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY"], ["pb|RADIO|/", "pb|NAV|/", "pb|XPDR|/", "pb|MENU|/"], ["kp|KEYS|4x3", "knob|TUNE"]]},
      {"n": "TCP R", "x": 0.2222, "z": 0.074, "w": 0.22, "h": 0.15, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY"], ["pb|RADIO|/", "pb|NAV|/", "pb|XPDR|/", "pb|MENU|/"], ["kp|KEYS|4x3", "knob|TUNE"]]},
      {"n": "ENGINE / APU FIRE", "x": 0.0, "z": 0.157, "w": 0.22, "h": 0.15, "rows": [["fire|ENG L|FIRE", "fire|APU|FIRE", "fire|ENG R|FIRE"], ["lamp|L BTL|DISCH", "pb|FIRE TEST|/", "lamp|APU BTL|DISCH", "lamp|R BTL|DISCH"]]},
      {"n": "AUDIO CONTROL L", "x": -0.2222, "z": 0.218, "w": 0.22, "h": 0.14, "rows": [["pb|VHF L|/CALL", "pb|VHF C|/CALL", "pb|VHF R|/CALL", "pb|FLT|/CALL", "pb|CAB|/CALL", "pb|PA|/CALL"], ["knob|VHF L", "knob|VHF C", "knob|VHF R", "knob|FLT", "knob|CAB", "knob|PA"], ["knob|VOR/ADF", "knob|APP", "tg|BOOM/MASK|BOOM,MASK", "pb|V-B-R|/"]]},
      {"n": "AUDIO CONTROL R", "x": 0.2222, "z": 0.218, "w": 0.22, "h": 0.14, "rows": [["pb|VHF L|/CALL", "pb|VHF C|/CALL", "pb|VHF R|/CALL", "pb|FLT|/CALL", "pb|CAB|/CALL", "pb|PA|/CALL"], ["knob|VHF L", "knob|VHF C", "knob|VHF R", "knob|FLT", "knob|CAB", "knob|PA"], ["knob|VOR/ADF", "knob|APP", "tg|BOOM/MASK|BOOM,MASK", "pb|V-B-R|/"]]},
      {"n": "XPDR / WXR", "x": 0.0, "z": 0.444, "w": 0.22, "h": 0.13, "rows": [["pb|WXR|/ON|f=wxr", "knob|TILT", "knob|GAIN", "pb|TEST|/"], ["rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas", "rot|ALT SOURCE|NORM,ALTN"]]},
      {"n": "TRIM", "x": -0.2222, "z": 0.352, "w": 0.22, "h": 0.13, "rows": [["disp|RUDDER", "disp|AILERON"], ["rot|RUDDER TRIM|NOSE L,0,NOSE R", "pb|TRIM CANCEL|/", "rot|AILERON TRIM|LWD,0,RWD"]]},
      {"n": "FLT DECK DOOR / EVAC", "x": 0.2222, "z": 0.343, "w": 0.22, "h": 0.11, "rows": [["gtg|FLT DECK DOOR|UNLKD,AUTO,DENY", "lamp|LOCK FAIL", "lamp|AUTO UNLK"], ["gtg|EVAC CMD|OFF,ON", "pb|HORN SHUTOFF|/", "lamp|EVAC"]]},
    ],
  });
  T.e190 = Object.assign({"pw": 0.24, "mcdu": {"x": 0.11, "w": 0.15}}, {
    panels: [
      {"n": "EMER / PARKING BRAKE", "x": -0.1927, "z": -0.208, "w": 0.088, "h": 0.1, "rows": [["rot|PARK BRAKE|OFF,ON|f=park-brake"], ["lamp|EMER BRK"]]},
      {"n": "ENG RUN (SIM)", "x": 0.0, "z": 0.047, "w": 0.16, "h": 0.08, "rows": [["tg|ENG 1|RUN,STOP|f=eng-master-1", "tg|ENG 2|RUN,STOP|f=eng-master-2"]]},
      {"n": "TRIM", "x": 0.1979, "z": -0.198, "w": 0.075, "h": 0.12, "rows": [["gtg|PITCH TRIM 1|CUTOUT,NORM"], ["gtg|PITCH TRIM 2|CUTOUT,NORM"]]},
      {"n": "CCD 1", "x": -0.1641, "z": 0.068, "w": 0.135, "h": 0.12, "rows": [["pb|PFD|/", "pb|MFD|/", "pb|EICAS|/"], ["kp|CURSOR|3x2", "pb|ENTER|/"], ["pb|MENU|/", "knob|RANGE", "pb|ESC|/"]]},
      {"n": "CCD 2", "x": 0.1641, "z": 0.068, "w": 0.135, "h": 0.12, "rows": [["pb|PFD|/", "pb|MFD|/", "pb|EICAS|/"], ["kp|CURSOR|3x2", "pb|ENTER|/"], ["pb|MENU|/", "knob|RANGE", "pb|ESC|/"]]},
      {"n": "TRIM", "x": 0.1198, "z": 0.208, "w": 0.22, "h": 0.13, "rows": [["disp|ROLL", "disp|YAW"], ["rot|ROLL TRIM|LWD,0,RWD", "rot|YAW TRIM|NOSE L,0,NOSE R"]]},
      {"n": "XPDR / TCAS / WXR", "x": -0.1198, "z": 0.208, "w": 0.22, "h": 0.13, "rows": [["pb|WXR|/ON|f=wxr", "knob|TILT", "knob|GAIN", "rot|WX MODE|WX,GMAP,TEST"], ["rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas", "pb|IDENT|/"], ["disp|CODE", "kp|KEYS|4x2"]]},
      {"n": "SPEED BRAKE / FLAP NOTE", "x": -0.1198, "z": 0.339, "w": 0.22, "h": 0.1, "rows": [["lamp|SPDBRK|DEPLOYED", "disp|FLAP POS", "lamp|FLAP|FAIL"]]},
      {"n": "EMERGENCY / DOOR", "x": 0.1198, "z": 0.344, "w": 0.22, "h": 0.11, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE", "pb|TEST|/"], ["gtg|COCKPIT DOOR|UNLOCK,NORM,LOCK", "lamp|DOOR OPEN", "pbg|EMER LT|/|red"]]},
      {"n": "LIGHTS", "x": 0.0, "z": 0.448, "w": 0.3, "h": 0.06, "rows": [["knob|PED FLOOD", "knob|MAIN PNL FLOOD", "knob|PED PNL LT", "tg|STORM|ON,OFF"]]},
    ],
  });
  T.b737max = T.b737;
  FS.PEDESTAL_LAYOUTS = T;
  if (FS.Log && FS.Log.info) FS.Log.info("pedestal-layouts.js 已加载 — FS.PEDESTAL_LAYOUTS (中央操纵台面板布局)");
})(typeof window !== "undefined" ? window : globalThis);
