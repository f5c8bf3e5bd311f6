/* pedestal-layouts.js — pedestal switch panels and proportions of every flight-deck family
   (FS.PEDESTAL_LAYOUTS): half-width, MCDU, trim and lever places, and panels in the control grammar. */
(function (root) {
  "use strict";
  const FS = (root.FS = root.FS || {});
  // family → pedestal record; each panel {n, x, z, w, h, rows of control specs}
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
      {"n": "ENG", "x": -0.2, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["tg|ENG 1|ON,OFF|f=eng-master-1", "rot|MODE|CRANK,NORM,IGN START|f=eng-mode", "tg|ENG 2|ON,OFF|f=eng-master-2"]]},
      {"n": "ATC / TCAS", "x": 0.2, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["tg|SYS|1,OFF,2|f=wxr", "rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas"]]},
      {"n": "PARK BRK", "x": -0.2, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["rot|PARK BRK|OFF,ON|f=park-brake"]]},
      {"n": "RMP 1", "x": 0.2, "z": 0.085, "w": 0.13, "h": 0.12, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY/CRS", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/"]]},
      {"n": "RMP 2", "x": -0.2, "z": 0.17, "w": 0.13, "h": 0.12, "rows": [["disp|ACTIVE", "pb|XFR|/", "disp|STBY/CRS", "knob|"], ["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|HF1|/"]]},
      {"n": "ECAM", "x": 0.2, "z": 0.237, "w": 0.13, "h": 0.165, "rows": [["pb|ENG|/", "pb|BLEED|/", "pb|PRESS|/", "pb|ELEC|/"], ["pb|HYD|/", "pb|FUEL|/", "pb|ALL|/", "pb|CLR|/"], ["pb|STS|/", "pb|RCL|/"]]},
      {"n": "FLOOD LT", "x": -0.2, "z": 0.277, "w": 0.13, "h": 0.075, "rows": [["knob|MAIN PNL & PED", "knob|INTEG LT"]]},
    ],
  });
  T.a350 = Object.assign({"pw": 0.29, "trimX": 0.116, "levX": 0.13, "levZ": 0.075}, {
    panels: [
      {"n": "ENG", "x": -0.22, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["tg|ENG 1|ON,OFF|f=eng-master-1", "rot|MODE|CRANK,NORM,IGN START|f=eng-mode", "tg|ENG 2|ON,OFF|f=eng-master-2"]]},
      {"n": "SURV", "x": 0.22, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["pb|WXR|/OFF|f=wxr", "rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas"]]},
      {"n": "PARK BRK", "x": -0.22, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["rot|PARK BRK|OFF,ON|f=park-brake"]]},
      {"n": "RMP 1", "x": 0.22, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|XFR|/"]]},
      {"n": "RMP 2", "x": -0.22, "z": 0.147, "w": 0.13, "h": 0.075, "rows": [["pb|VHF1|/", "pb|VHF2|/", "pb|VHF3|/", "pb|XFR|/"]]},
      {"n": "LIGHTING", "x": 0.22, "z": 0.147, "w": 0.13, "h": 0.075, "rows": [["knob|MAIN PNL FLOOD", "knob|INTEG LT"]]},
    ],
  });
  T.c919 = Object.assign({"pw": 0.27, "mcdu": {"x": 0.175, "w": 0.15}, "trimX": 0.116, "levX": 0.13, "levZ": 0.07}, {
    panels: [
      {"n": "ENG", "x": -0.2, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["tg|ENG 1|ON,OFF|f=eng-master-1", "rot|MODE|CRANK,NORM,IGN START|f=eng-mode", "tg|ENG 2|ON,OFF|f=eng-master-2"]]},
      {"n": "XPDR / TCAS / WXR", "x": 0.2, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["pb|WXR|/ON|f=wxr", "rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas"]]},
      {"n": "PARK BRK", "x": -0.2, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["rot|PARK BRK|OFF,ON|f=park-brake"]]},
      {"n": "RADIO", "x": 0.2, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["rot|VHF|1,2,3", "knob|VOL"]]},
      {"n": "LIGHTING", "x": -0.2, "z": 0.147, "w": 0.13, "h": 0.075, "rows": [["knob|FLOOD LT PED", "knob|INTEG LT"]]},
    ],
  });
  T.b737 = Object.assign({"pw": 0.25, "mcdu": {"x": 0.1, "w": 0.15}}, {
    panels: [
      {"n": "FUEL CONTROL", "x": -0.18, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["tg|ENG 1|RUN,CUTOFF|f=eng-master-1", "tg|ENG 2|RUN,CUTOFF|f=eng-master-2"]]},
      {"n": "ATC / TCAS", "x": 0.18, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|MODE|STBY,ALT OFF,XPNDR,TA,TA/RA|f=tcas"]]},
      {"n": "PARKING BRAKE", "x": -0.18, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["rot|PARKING BRAKE|OFF,SET|f=park-brake"]]},
      {"n": "ENGINE & APU FIRE", "x": 0.18, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE", "pb|TEST|/"]]},
      {"n": "VHF COMM 1", "x": -0.18, "z": 0.147, "w": 0.13, "h": 0.075, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY", "knob|"]]},
      {"n": "VHF COMM 2", "x": 0.18, "z": 0.147, "w": 0.13, "h": 0.075, "rows": [["disp|ACTIVE", "pb|TFR|/", "disp|STANDBY", "knob|"]]},
      {"n": "STAB TRIM", "x": -0.18, "z": 0.233, "w": 0.13, "h": 0.075, "rows": [["gtg|MAIN ELEC|NORMAL,CUTOUT", "gtg|AUTO PILOT|NORMAL,CUTOUT"]]},
    ],
  });
  T.b777 = Object.assign({"pw": 0.29, "mcdu": {"x": 0.16, "w": 0.15}}, {
    panels: [
      {"n": "FUEL CONTROL", "x": -0.22, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["tg|L|RUN,CUTOFF|f=eng-master-1", "tg|R|RUN,CUTOFF|f=eng-master-2"]]},
      {"n": "TRANSPONDER", "x": 0.22, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|MODE|STBY,TA,TA/RA|f=tcas"]]},
      {"n": "PARKING BRAKE", "x": -0.22, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["rot|PARK BRAKE|OFF,SET|f=park-brake"]]},
      {"n": "ENGINE / APU FIRE", "x": 0.22, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE", "pb|TEST|/"]]},
      {"n": "CCD L", "x": -0.22, "z": 0.147, "w": 0.13, "h": 0.075, "rows": [["rot|DISPLAY|L INBD,LWR CTR,R INBD", "knob|FLOOD PNL"]]},
    ],
  });
  T.b787 = Object.assign({"pw": 0.3}, {
    panels: [
      {"n": "FUEL CONTROL", "x": -0.23, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["tg|L|RUN,CUTOFF|f=eng-master-1", "tg|R|RUN,CUTOFF|f=eng-master-2"]]},
      {"n": "XPDR / WXR", "x": 0.23, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["pb|WXR|/ON|f=wxr", "rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas"]]},
      {"n": "PARKING BRAKE", "x": -0.23, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["rot|PARK BRAKE|OFF,SET|f=park-brake"]]},
      {"n": "ENGINE / APU FIRE", "x": 0.23, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE", "pb|TEST|/"]]},
      {"n": "CCD L", "x": -0.23, "z": 0.147, "w": 0.13, "h": 0.075, "rows": [["rot|DISPLAY|L INBD,LWR CTR,R INBD", "knob|FLOOD PNL"]]},
    ],
  });
  T.e190 = Object.assign({"pw": 0.24, "mcdu": {"x": 0.11, "w": 0.15}}, {
    panels: [
      {"n": "ENG RUN (SIM)", "x": -0.17, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["tg|ENG 1|RUN,STOP|f=eng-master-1", "tg|ENG 2|RUN,STOP|f=eng-master-2"]]},
      {"n": "XPDR / TCAS / WXR", "x": 0.17, "z": -0.022, "w": 0.13, "h": 0.075, "rows": [["pb|WXR|/ON|f=wxr", "rot|XPDR|STBY,AUTO,ON|f=xpdr", "rot|TCAS|STBY,TA,TA/RA|f=tcas"]]},
      {"n": "EMER / PARKING BRAKE", "x": -0.17, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["rot|PARK BRAKE|OFF,ON|f=park-brake"]]},
      {"n": "EMERGENCY / DOOR", "x": 0.17, "z": 0.062, "w": 0.13, "h": 0.075, "rows": [["fire|ENG 1|FIRE", "fire|APU|FIRE", "fire|ENG 2|FIRE", "pb|TEST|/"]]},
      {"n": "TRIM", "x": -0.17, "z": 0.147, "w": 0.13, "h": 0.075, "rows": [["gtg|PITCH TRIM|CUTOUT,NORM", "rot|ROLL TRIM|LWD,0,RWD"]]},
    ],
  });
  T.b737max = T.b737;
  FS.PEDESTAL_LAYOUTS = T;
  if (FS.Log && FS.Log.info) FS.Log.info("pedestal-layouts.js 已加载 — FS.PEDESTAL_LAYOUTS (中央操纵台面板布局)");
})(typeof window !== "undefined" ? window : globalThis);
