/* pro-liveries.js — the airline liveries (fan-made schemes, no affiliation with the airlines),
   appended to FS.LIVERIES after the house and generic schemes of config.js. Each carries
   `airline` true and a tail emblem `logo` ("disc" or "ring", then one or two colours, joined by
   colons) or null. `types` lists the type keys the scheme is offered for. */
(function (FS) {
  "use strict";
  const A320_FAMILY = ["A320neo", "A320ceo", "A321neo"];
  const A350_FAMILY = ["A350-900", "A350-1000"];
  const B737_FAMILY = ["B737-800", "B737-MAX8"];
  const ALL = ["A350-900", "A350-1000", "A320neo", "A320ceo", "A321neo", "A330-300", "B737-800", "B737-MAX8", "B777-300ER", "B787-9", "C919", "E190"];
  const allBut = (...keys) => ALL.filter((k) => !keys.includes(k));
  const ZH = " (爱好者涂装)";

  // id, name, types, body, belly, accent, tail, stripe, logo
  const ROWS = [
    ["al-ces", "中国东方航空", allBut("E190"), 0xF7F8FA, 0xE4E8ED, 0xC8102E, 0xFFFFFF, 0x1D3A8A, "disc:#c8102e:#1d3a8a"],
    ["al-cca", "中国国际航空", allBut("E190"), 0xF7F8FA, 0xE4E8ED, 0xD11F2F, 0xFFFFFF, 0x8A8F96, "ring:#d11f2f:#ffffff"],
    ["al-csn", "中国南方航空", allBut("E190"), 0xF7F8FA, 0xE4E8ED, 0x2F6DB5, 0x2F6DB5, 0x2F6DB5, "disc:#e03a3e"],
    ["al-chh", "海南航空", [...A320_FAMILY, "A330-300", ...B737_FAMILY, "B787-9"], 0xF7F8FA, 0xE4E8ED, 0xC8102E, 0xC8102E, 0xD4A53A, "ring:#d4a53a:#c8102e"],
    ["al-cpa", "国泰航空", [...A320_FAMILY, "A330-300", ...A350_FAMILY, "B777-300ER"], 0xF2F4F3, 0xD5D9D6, 0x00645A, 0x00645A, 0x00645A, "disc:#ffffff:#00645a"],
    ["al-sia", "新加坡航空", [...A350_FAMILY, "B777-300ER", "B787-9", "A330-300"], 0xF7F8FA, 0xE4E8ED, 0x0A2240, 0x0A2240, 0xF2A900, "disc:#f2a900:#0a2240"],
    ["al-dlh", "汉莎航空", [...A320_FAMILY, "A330-300", ...A350_FAMILY, ...B737_FAMILY, "B787-9"], 0xF7F8FA, 0xE4E8ED, 0x05164D, 0x05164D, 0x05164D, "ring:#ffad00:#05164d"],
    ["al-uae", "阿联酋航空", ["B777-300ER", ...A350_FAMILY], 0xF7F8FA, 0xE4E8ED, 0xD71921, 0xFFFFFF, 0xD71921, "disc:#d71921:#00843d"],
    ["al-qtr", "卡塔尔航空", [...A320_FAMILY, "A330-300", ...A350_FAMILY, "B777-300ER", "B787-9", ...B737_FAMILY], 0xF7F8FA, 0xE4E8ED, 0x5C0632, 0x5C0632, 0x8A8F96, null],
    ["al-ana", "全日空", [...A320_FAMILY, ...B737_FAMILY, "B777-300ER", "B787-9"], 0xF7F8FA, 0xE4E8ED, 0x1FA0D8, 0x13448F, 0x13448F, null],
    ["al-jal", "日本航空", [...A350_FAMILY, ...B737_FAMILY, "B777-300ER", "B787-9"], 0xF7F8FA, 0xE4E8ED, 0xCC0000, 0xFFFFFF, 0x9AA1A8, "ring:#cc0000:#ffffff"],
    ["al-ual", "美国联合航空", [...A320_FAMILY, ...B737_FAMILY, "B777-300ER", "B787-9"], 0xF7F8FA, 0x1A3A8F, 0x1A3A8F, 0x1A3A8F, 0x2D5FB5, "disc:#ffffff:#1a3a8f"],
    ["al-dal", "达美航空", [...A320_FAMILY, "A330-300", ...A350_FAMILY, ...B737_FAMILY], 0xF7F8FA, 0x0A2A5C, 0xC01933, 0xC01933, 0x0A2A5C, null],
    ["al-aal", "美国航空", [...A320_FAMILY, ...B737_FAMILY, "B777-300ER", "B787-9"], 0xD9DDE2, 0xB8BEC5, 0x0B3D91, 0x0B3D91, 0xC8102E, null],
    ["al-baw", "英国航空", [...A320_FAMILY, ...A350_FAMILY, "B777-300ER", "B787-9"], 0xF7F8FA, 0x1F2A5C, 0x1F2A5C, 0xFFFFFF, 0xD2262F, null],
    ["al-afr", "法国航空", [...A320_FAMILY, "A330-300", ...A350_FAMILY, "B777-300ER", "B787-9"], 0xF7F8FA, 0xE4E8ED, 0xE2001A, 0xFFFFFF, 0x002157, null],
    ["al-klm", "荷兰皇家航空", ["A330-300", ...B737_FAMILY, "B777-300ER", "B787-9"], 0x00A1DE, 0xF2F4F6, 0x00A1DE, 0x00A1DE, 0x003B7E, null],
    ["al-ryr", "瑞安航空", [...B737_FAMILY], 0xF7F8FA, 0x073590, 0x073590, 0x073590, 0xF1C933, "disc:#f1c933"],
    ["al-ezy", "易捷航空", [...A320_FAMILY], 0xF7F8FA, 0xE4E8ED, 0xFF6600, 0xFF6600, 0xFF6600, null],
    ["al-qfa", "澳洲航空", ["A330-300", ...B737_FAMILY, "B787-9"], 0xF7F8FA, 0xE4E8ED, 0xE0001B, 0xE0001B, 0x8A8F96, "disc:#ffffff"],
    ["al-thy", "土耳其航空", allBut("C919", "E190"), 0xF7F8FA, 0xE4E8ED, 0xC70A0C, 0xC70A0C, 0xC70A0C, "ring:#ffffff:#c70a0c"],
    ["al-kal", "大韩航空", ["A330-300", ...B737_FAMILY, "B777-300ER", "B787-9"], 0x9FD3EF, 0xD7DADD, 0x2A6EBB, 0xFFFFFF, 0x2A6EBB, "disc:#d6202e:#00539b"],
  ];

  const list = Array.isArray(FS.LIVERIES) ? FS.LIVERIES : (FS.LIVERIES = []);
  let added = 0;
  for (const [id, airline, types, body, belly, accent, tail, stripe, logo] of ROWS) {
    if (list.some((l) => l.id === id)) continue;
    list.push({ id, name: airline + ZH, airline: true, types, body, belly, accent, tail, stripe, logo });
    added++;
  }
  FS.Log.info("pro-liveries.js 已加载 — 航司涂装 " + added + " 套");
})(window.FS);
