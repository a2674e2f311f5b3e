% MATLAB shim: playing recorded frames shows nothing in a headless run.
function movie(varargin)
end
