<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>OvQFXAAWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Fast Approximate Anti Aliasing</source>
        <translation>Antialiasing aproximado rápido</translation>
    </message>
    <message>
        <source>SPAN_MAX</source>
        <translation>SPAN_MAX</translation>
    </message>
    <message>
        <source>REDUCE_MUL</source>
        <translation>REDUCE_MUL</translation>
    </message>
    <message>
        <source>SUBPIX_SHIFT</source>
        <translation>SUBPIX_SHIFT</translation>
    </message>
</context>
<context>
    <name>OvQFakeHDREditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mapeo de tonos</translation>
    </message>
    <message>
        <source>Dynamic Tone Mapping</source>
        <translation>Mapeo de tonos dinámico</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposición</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Potencia</translation>
    </message>
    <message>
        <source>Stabilization Speed</source>
        <translation>Velocidad de estabilización</translation>
    </message>
</context>
<context>
    <name>OvQGlowEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Resplandor</translation>
    </message>
    <message>
        <source>Intensity Thresholds</source>
        <translation>Umbrales de intensidad</translation>
    </message>
    <message>
        <source>Min Intensity:</source>
        <translation>Intensidad mín.:</translation>
    </message>
    <message>
        <source>Max Intensity:</source>
        <translation>Intensidad máx.:</translation>
    </message>
    <message>
        <source>Separate R, G and B</source>
        <translation>R, G y B por separado</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>Weak (blur10)</source>
        <translation>Débil (desenfoque 10)</translation>
    </message>
    <message>
        <source>Medium (size/2, blur10)</source>
        <translation>Medio (tamaño/2, desenfoque 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur20)</source>
        <translation>Fuerte (tamaño/2, desenfoque 20)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Enorme (tamaño/4, desenfoque 20)</translation>
    </message>
    <message>
        <source>Compositing</source>
        <translation>Composición</translation>
    </message>
    <message>
        <source>Addition Factor:</source>
        <translation>Factor de adición:</translation>
    </message>
</context>
<context>
    <name>OvQGraphicsEffectEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>FXAA</source>
        <translation>FXAA</translation>
    </message>
    <message>
        <source>Soft Particles</source>
        <translation>Partículas suaves</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mapeo de tonos</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Síntomas</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Resplandor</translation>
    </message>
</context>
<context>
    <name>OvQParticleEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Particle</source>
        <translation>Partículas</translation>
    </message>
    <message>
        <source>Shadowed</source>
        <translation>Con sombra</translation>
    </message>
    <message>
        <source>Soft Particle</source>
        <translation>Partículas suaves</translation>
    </message>
    <message>
        <source>Frame size</source>
        <translation>Tamaño de imagen</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Suavidad</translation>
    </message>
    <message>
        <source>Opacity Factor</source>
        <translation>Factor de opacidad</translation>
    </message>
</context>
<context>
    <name>OvQSymptomEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Síntomas</translation>
    </message>
    <message>
        <source>Attenuate Color</source>
        <translation>Atenuar el color</translation>
    </message>
    <message>
        <source>Attenuate Contrast</source>
        <translation>Atenuar el contraste</translation>
    </message>
    <message>
        <source>Target Luminance for Contrast</source>
        <translation>Luminancia objetivo del contraste</translation>
    </message>
    <message>
        <source>Constant:</source>
        <translation>Constante:</translation>
    </message>
    <message>
        <source>Computed From Scene</source>
        <translation>Calculada a partir de la escena</translation>
    </message>
    <message>
        <source>Separate Gaussian Blur</source>
        <translation>Desenfoque gaussiano separable</translation>
    </message>
    <message>
        <source>Medium (blur10)</source>
        <translation>Medio (desenfoque 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur10)</source>
        <translation>Fuerte (tamaño/2, desenfoque 10)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Enorme (tamaño/4, desenfoque 20)</translation>
    </message>
</context>
<context>
    <name>GraphicsDevice</name>
    <message>
        <source>Graphics Device Editor</source>
        <translation>Editor de dispositivo gráfico</translation>
    </message>
    <message>
        <source>WARNING!! Some fields have differents values and can&apos;t be displayed</source>
        <translation>¡¡ATENCIÓN!! Algunos campos tienen valores distintos y no se pueden mostrar</translation>
    </message>
    <message>
        <source>Graphics Device</source>
        <translation>Dispositivo gráfico</translation>
    </message>
    <message>
        <source>Global Parameters</source>
        <translation>Parámetros globales</translation>
    </message>
    <message>
        <source>Initial Video Memory</source>
        <translation>Memoria de vídeo inicial</translation>
    </message>
    <message>
        <source>Line Anti-aliasing</source>
        <translation>Antialiasing de líneas</translation>
    </message>
    <message>
        <source>Default Value(s)</source>
        <translation>Valor(es) por defecto</translation>
    </message>
    <message>
        <source>Polygon Mode</source>
        <translation>Modo de polígonos</translation>
    </message>
    <message>
        <source>Default Polygon Mode</source>
        <translation>Modo de polígonos por defecto</translation>
    </message>
    <message>
        <source>Point Size</source>
        <translation>Tamaño de punto</translation>
    </message>
    <message>
        <source>Shader Quality</source>
        <translation>Calidad de sombreadores</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Fija</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Full Screen Anti Aliasing</source>
        <translation>Antialiasing de pantalla completa</translation>
    </message>
    <message>
        <source>Vertical Sync</source>
        <translation>Sincronización vertical</translation>
    </message>
</context>
<context>
    <name>GraphicsDeviceBoardEditor</name>
    <message>
        <source>Graphics Device Board</source>
        <translation>Tarjeta gráfica</translation>
    </message>
    <message>
        <source>Graphics Device Board Name</source>
        <translation>Nombre de la tarjeta gráfica</translation>
    </message>
    <message>
        <source>Capabilities</source>
        <translation>Capacidades</translation>
    </message>
    <message>
        <source>Nb Clip Planes :</source>
        <translation>N.º de planos de recorte :</translation>
    </message>
    <message>
        <source>Nb Light Units :</source>
        <translation>N.º de unidades de luz :</translation>
    </message>
    <message>
        <source>Nb Texture Units :</source>
        <translation>N.º de unidades de textura :</translation>
    </message>
    <message>
        <source>Maximum Texture Width :</source>
        <translation>Anchura máxima de textura :</translation>
    </message>
    <message>
        <source>Maximum Texture Height :</source>
        <translation>Altura máxima de textura :</translation>
    </message>
    <message>
        <source>Maximum Texture Depth :</source>
        <translation>Profundidad máxima de textura :</translation>
    </message>
    <message>
        <source>Maximum Anisotropy Degree :</source>
        <translation>Grado máximo de anisotropía :</translation>
    </message>
    <message>
        <source>Vertex Program Profile :</source>
        <translation>Perfil de programas de vértices :</translation>
    </message>
    <message>
        <source>Fragment Program Profile :</source>
        <translation>Perfil de programas de fragmentos :</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>No válido</translation>
    </message>
    <message>
        <source>Non-Power-Of-Two Texture</source>
        <translation>Textura no potencia de dos</translation>
    </message>
    <message>
        <source>Non-Power-Of-Two Texture [Limited]</source>
        <translation>Textura no potencia de dos [limitada]</translation>
    </message>
    <message>
        <source>Depth Texture</source>
        <translation>Textura de profundidad</translation>
    </message>
    <message>
        <source>Texture Mirror Once</source>
        <translation>Textura en espejo único</translation>
    </message>
    <message>
        <source>S3TC Compression</source>
        <translation>Compresión S3TC</translation>
    </message>
    <message>
        <source>Vertex buffer object</source>
        <translation>Objeto de búfer de vértices</translation>
    </message>
    <message>
        <source>Point Sprite</source>
        <translation>Sprites de puntos</translation>
    </message>
    <message>
        <source>Frame buffer object supported</source>
        <translation>Objeto de búfer de imagen admitido</translation>
    </message>
</context>
<context>
    <name>QGraphicsPipeEditor</name>
    <message>
        <source>Graphics Pipe (Scene View)</source>
        <translation>Canal gráfico (vista de escena)</translation>
    </message>
    <message>
        <source>Graphics Device</source>
        <translation>Dispositivo gráfico</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>Tasa de fotogramas</translation>
    </message>
    <message>
        <source>F/s</source>
        <translation>fot/s</translation>
    </message>
    <message>
        <source>Number Triangles</source>
        <translation>Número de triángulos</translation>
    </message>
    <message>
        <source>Tri</source>
        <translation>Tri</translation>
    </message>
    <message>
        <source>Triangle Flow</source>
        <translation>Flujo de triángulos</translation>
    </message>
    <message>
        <source>kTri/s</source>
        <translation>kTri/s</translation>
    </message>
    <message>
        <source>Texture Bound</source>
        <translation>Textura enlazada</translation>
    </message>
    <message>
        <source>ko</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Texture Bound Flow</source>
        <translation>Flujo de textura enlazada</translation>
    </message>
    <message>
        <source>Mo/s</source>
        <translation>MB/s</translation>
    </message>
    <message>
        <source>Total Texture Used</source>
        <translation>Textura usada en total</translation>
    </message>
    <message>
        <source>Primitive Bound</source>
        <translation>Primitivas enlazadas</translation>
    </message>
    <message>
        <source>Primitive Bound Flow</source>
        <translation>Flujo de primitivas enlazadas</translation>
    </message>
    <message>
        <source>Total Primitive Used</source>
        <translation>Primitivas usadas en total</translation>
    </message>
    <message>
        <source>Painter</source>
        <translation>Pintor</translation>
    </message>
    <message>
        <source>Number Commands</source>
        <translation>Número de comandos</translation>
    </message>
    <message>
        <source>Com</source>
        <translation>Com</translation>
    </message>
    <message>
        <source>Command Flow</source>
        <translation>Flujo de comandos</translation>
    </message>
    <message>
        <source>Com/s</source>
        <translation>Com/s</translation>
    </message>
    <message>
        <source>Display Unit</source>
        <translation>Unidad mostrada</translation>
    </message>
    <message>
        <source>Default Unit</source>
        <translation>Unidad por defecto</translation>
    </message>
    <message>
        <source>Default Translucent Unit</source>
        <translation>Unidad translúcida por defecto</translation>
    </message>
    <message>
        <source>Default Opaque Unit</source>
        <translation>Unidad opaca por defecto</translation>
    </message>
    <message>
        <source>Update All Graphics Pipe</source>
        <translation>Actualizar todos los canales gráficos</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limitador</translation>
    </message>
    <message>
        <source>FrontToBack sorted</source>
        <translation>Ordenado de delante hacia atrás</translation>
    </message>
    <message>
        <source>Number of commands</source>
        <translation>Número de comandos</translation>
    </message>
    <message>
        <source>Number of triangles</source>
        <translation>Número de triángulos</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>All</source>
        <translation>Todos</translation>
    </message>
</context>
<context>
    <name>PerfCounterEditor</name>
    <message>
        <source>Performances Counters Editor</source>
        <translation>Editor de contadores de rendimiento</translation>
    </message>
    <message>
        <source>START</source>
        <translation>INICIAR</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>DETENER</translation>
    </message>
    <message>
        <source>remet à zéro les valeurs</source>
        <translation>pone los valores a cero</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Refresh Fréquency (ms)</source>
        <translation>Frecuencia de refresco (ms)</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Mostrar:</translation>
    </message>
    <message>
        <source>local %</source>
        <translation>% local</translation>
    </message>
    <message>
        <source>global %</source>
        <translation>% global</translation>
    </message>
    <message>
        <source>values</source>
        <translation>valores</translation>
    </message>
    <message>
        <source>Sorting</source>
        <translation>Ordenación</translation>
    </message>
    <message>
        <source>efface l'arbre</source>
        <translation>borra el árbol</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Sauvegarde les performances au format XML</source>
        <translation>Guarda las prestaciones en formato XML</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Guardar...</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Save Performances Counters log</source>
        <translation>Guardar el registro de los contadores de rendimiento</translation>
    </message>
    <message>
        <source>Save Performances counters</source>
        <translation>Guardar los contadores de rendimiento</translation>
    </message>
    <message>
        <source>Xml file (*.xml)</source>
        <translation>Archivo XML (*.xml)</translation>
    </message>
    <message>
        <source>The performance report cannot be written to %1.</source>
        <translation>El informe de rendimiento no se puede escribir en %1.</translation>
    </message>
</context>
<context>
    <name>PerfCountersTreeWidget</name>
    <message>
        <source>Perfs counters treeview</source>
        <translation>Árbol de contadores de rendimiento</translation>
    </message>
    <message>
        <source>Perf Counters</source>
        <translation>Contadores</translation>
    </message>
    <message>
        <source>Called</source>
        <translation>Llamadas</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Último</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Pico</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comentario</translation>
    </message>
</context>
<context>
    <name>SavePerfDialog</name>
    <message>
        <source>Save Performances Counters log</source>
        <translation>Guardar el registro de los contadores de rendimiento</translation>
    </message>
    <message>
        <source>Session Name :</source>
        <translation>Nombre de la sesión:</translation>
    </message>
    <message>
        <source>File Name :</source>
        <translation>Nombre del archivo:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>OvQLuaDebuggerEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Paso</translation>
    </message>
</context>
</TS>
