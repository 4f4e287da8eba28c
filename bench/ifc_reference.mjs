// A reference time for the IFC import bench: web-ifc 0.0.81 (npm) opening the same sample and
// streaming every mesh with every geometry read (vertices and indices), single-threaded, in the
// same run as build/bench/ifc_import_bench. Install it beside the script first:
//   (cd bench && npm install --no-save web-ifc@0.0.81)
//   node bench/ifc_reference.mjs ../shared/data/ifc-samples/duplex.ifc [repetitions]
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";
import * as WebIFC from "web-ifc";

const [file, repetitionsText] = process.argv.slice(2);
if (!file) {
  console.error("usage: node bench/ifc_reference.mjs FILE.ifc [repetitions]");
  process.exit(2);
}
const repetitions = Number(repetitionsText ?? 3);
const data = new Uint8Array(readFileSync(file));
const api = new WebIFC.IfcAPI();
await api.Init(undefined, true);

for (let run = 0; run < repetitions; ++run) {
  const start = performance.now();
  const model = api.OpenModel(data);
  const opened = performance.now();
  let meshes = 0;
  let triangles = 0;
  let vertexFloats = 0;
  api.StreamAllMeshes(model, (mesh) => {
    ++meshes;
    for (let i = 0; i < mesh.geometries.size(); ++i) {
      const geometry = api.GetGeometry(model, mesh.geometries.get(i).geometryExpressID);
      const vertices = api.GetVertexArray(geometry.GetVertexData(), geometry.GetVertexDataSize());
      const indices = api.GetIndexArray(geometry.GetIndexData(), geometry.GetIndexDataSize());
      triangles += indices.length / 3;
      vertexFloats += vertices.length;
      geometry.delete();
    }
  });
  const done = performance.now();
  api.CloseModel(model);
  console.log(`${file}: open ${(opened - start).toFixed(1)} ms, meshes ${(done - opened).toFixed(1)} ms, ` +
              `total ${(done - start).toFixed(1)} ms (${meshes} meshes, ${triangles} triangles, ${vertexFloats} vertex floats)`);
}
